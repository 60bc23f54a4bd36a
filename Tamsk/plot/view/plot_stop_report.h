// The word a plot gives when a curve's evaluation was stopped at the system's
// time limit (the stand-in for the On key on the PC): "Program interrupted"
// across the caption band with OK, as an analysis that found nothing says so,
// once the picture is drawn; the curve stays drawn up to where it stopped.
// OK, Esc, Enter, On or a tap take the word away; any other key takes it
// away and does what it does.
#pragma once

// Queues the word for the outermost loop (a caption is a window, and the
// picture is drawn while the desktop paints), once however many sketches
// stopped before it is shown; the current plot view shows it.
void ReportPlotStopped();
