// What the system views that are input forms share: the leave hook that
// closes the form with whatever it has open.
#pragma once

struct TAppViewEntry;

// Closes an open choose box or message box, then the focused form (or the
// form whose value the entry line edits).
void LeaveFormView(const TAppViewEntry *next);
