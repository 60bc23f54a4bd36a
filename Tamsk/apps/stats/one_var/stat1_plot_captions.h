// The caption of the Statistics 1Var plots: the values line (the traced
// item and its value, as the plot's model words it) and the definition
// line ("H1: D1" with the frequency column of a histogram or a box).
#pragma once

#include "Tamsk/plot/view/captions.h"

namespace stat1 {

class CStat1VarCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    // The values line.
    void RenderCurveLabel(TTextBuilder *text) override;
    // The definition line.
    void RenderTraceInfo(TTextBuilder *text) override;

private:
    // The model's values line (or definition line); a cleared band when
    // there is none.
    void DrawModelLine(TTextBuilder *text, bool values);
};

// Every plot type's caption is the one caption above.
using CStat1VarHistCaption = CStat1VarCaption;
using CStat1VarBoxWhiskCaption = CStat1VarCaption;
using CStat1VarNPPCaption = CStat1VarCaption;
using CStat1VarLineCaption = CStat1VarCaption;
using CStat1VarBarCaption = CStat1VarCaption;
using CStat1VarParetoCaption = CStat1VarCaption;

} // namespace stat1
