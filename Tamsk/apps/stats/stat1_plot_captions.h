// The captions of the Statistics 1Var plots: the values line (the traced
// item and its value, as the plot's model words it) and the definition
// line ("H1: D1" with the frequency column of a histogram or a box).
#pragma once

#include "Tamsk/plot/captions.h"

namespace stat1 {

class CStat1VarCaption : public CCursorCaption {
public:
    using CCursorCaption::CCursorCaption;

protected:
    // The values line.
    void RenderCurveLabel(TTextBuilder *text) override;
    // The definition line.
    void RenderTraceInfo(TTextBuilder *text) override;
};

class CStat1VarHistCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

class CStat1VarBoxWhiskCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

class CStat1VarNPPCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

class CStat1VarLineCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

class CStat1VarBarCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

class CStat1VarParetoCaption final : public CStat1VarCaption {
public:
    using CStat1VarCaption::CStat1VarCaption;
};

} // namespace stat1
