// A read-only equation writer across the screen that shows an app's text
// (a definition, a cell's value): the view-switch keys are refused, and
// Esc, Enter and On close it. The app forgets the viewer just before it
// goes and puts its own window back in focus just after.
#pragma once

#include "Tamsk/eqw/tree/eqw_window.h"

struct TEqwViewerHooks {
    void (*forget)() = nullptr;     // before the viewer is deleted
    void (*returned)() = nullptr;   // after it is deleted
};

class CEqwViewer : public CEqw5 {
public:
    CEqwViewer(int y, int height, const char16_t *text, const TEqwViewerHooks &hooks);
    bool OnKey(TEvent *event) override;

private:
    TEqwViewerHooks hooks;
};
