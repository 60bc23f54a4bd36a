// CHomeCAS, the computer-algebra form of Home: the Home history window bound
// to the calculator's CAS history. Entries are read and evaluated by the
// CAS in the calculator's own CAS context, and the history keeps CAS values.
// Besides evaluation, the history offers three operations on the selected
// entry (the newest without a selection), each of which adds an input and
// its result: approximate (shifted Enter), the exact/approximate toggle (Abc)
// and simplify (a soft key).
#pragma once

#include "Tamsk/home/history/home_views.h"

namespace HomeScreen {

class CHomeCAS : public CHomeAlg {
public:
    CHomeCAS(Cbitmap *parent, int px, int py, int w, int h);
    explicit CHomeCAS(THistoryPopupKind kind);
    ~CHomeCAS() override;

    char16_t *GetEntry(int i, int mode) override;
    std::uint32_t *GetEntryFlags(int i) override;
    bool DeleteEntry(int i) override;
    int GetEntryCount() const override;
    bool OnEntryKey(int key, int i) override;
    bool Evaluate(const char16_t *text, int *errorPosition, bool noInput, bool approximate) override;
    const TMenuDef *GetIdleMenu() override;
    const TMenuDef *GetSelectionMenu() override;
    int HomeKind() const override { return HomeKindCas; }

    // The operations on the selected entry; false when there is no entry.
    bool Approximate();
    bool ToggleExact();
    bool Simplify();
};

// The help topic of the CAS view.
inline constexpr std::uint32_t CasViewHelpTopic = 11;

// The CAS view in place of the Home view: sets the CAS flag, opens the
// window down to the entry line and prepares the CAS context.
CHomeList *OpenCasView();
// The "Get from CAS" pop-up over the current desktop.
CHomeList *OpenCasHistoryPopup();

} // namespace HomeScreen
