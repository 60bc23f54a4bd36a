// The Inference app's Numeric view (input forms, data editors and results
// tables) and Plot view (the sampling distribution with its shaded region).
#pragma once

struct TAppViewEntry;

// Puts the enter and leave hooks of the Plot view (1) and the Numeric view
// (2) on the app's view table.
void InstallInferenceViews(TAppViewEntry *views);

namespace inference {

void EnterNumericView(const TAppViewEntry *entry);
void LeaveNumericView(const TAppViewEntry *next);
void EnterPlotView(const TAppViewEntry *entry);
void LeavePlotView(const TAppViewEntry *next);

} // namespace inference
