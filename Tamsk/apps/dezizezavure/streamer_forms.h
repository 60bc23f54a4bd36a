// The data streamer's forms: Experiment (length and samples of a timed
// run), Export Sampling (points and the range's start and end, applied to
// the engine at once), Jump to (a time for the cursor or a mark) and Event
// to statistics (the entry of one event row); and the three export lists.
#pragma once

#include <cstdint>

class Cdialog;
struct TBcdReal;
struct TStreamerApp;

void StreamerOpenExperimentForm(TStreamerApp &app);
void StreamerOpenSamplingForm(TStreamerApp &app);
void StreamerOpenJumpForm(TStreamerApp &app);
void StreamerOpenEventForm(TStreamerApp &app);
// Closes the open form, if any, without applying it.
void StreamerCloseForm();
Cdialog *StreamerOpenForm();

// The checks of entered values: the length is positive; the samples are an
// integer with 10 <= n < 1000.
bool StreamerLengthValid(const TBcdReal &seconds);
bool StreamerSamplesValid(const TBcdReal &samples);

// "Export to Statistics" (OK: the export) and "Capture events to
// statistics" (plain, or with the event method).
void StreamerOpenExportList();
void StreamerOpenCaptureList(bool events);
