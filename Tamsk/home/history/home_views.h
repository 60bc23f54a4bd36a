// The two non-CAS Home views: CHomeAlg, the history of inputs and results of
// algebraic and textbook entry, and CHomeRPN, the RPN stack whose entries
// are levels. Both read and change a store of the system object. The Home
// view entry's hooks open, close, save and restore them; OpenHistoryPopup
// makes the "Get from Home" pop-up of the kind the entry mode asks for.
#pragma once

#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/history/home_store.h"

struct TAppViewEntry;

namespace HomeScreen {

class CHomeAlg : public CHomeList {
public:
    CHomeAlg(Cbitmap *parent, int px, int py, int w, int h);
    explicit CHomeAlg(THistoryPopupKind kind);

    char16_t *GetEntry(int i, int mode) override;
    std::uint32_t *GetEntryFlags(int i) override;
    bool DeleteEntry(int i) override;
    int GetEntryCount() const override;
    bool OnEntryKey(int key, int i) override;
    bool Evaluate(const char16_t *text, int *errorPosition, bool noInput, bool approximate) override;
    const TMenuDef *GetIdleMenu() override;
    const TMenuDef *GetSelectionMenu() override;
    void AttachEntryLine(const TEvent *firstText) override;

    virtual THomeStoreKind Store() const { return HomeStoreAlgebraic; }
};

class CHomeRPN : public CHomeAlg {
public:
    CHomeRPN(Cbitmap *parent, int px, int py, int w, int h);
    explicit CHomeRPN(THistoryPopupKind kind);
    ~CHomeRPN() override;

    bool ShowsLevelNumbers() const override { return true; }
    bool OnEntryKey(int key, int i) override;
    bool Evaluate(const char16_t *text, int *errorPosition, bool noInput, bool approximate) override;
    const TMenuDef *GetIdleMenu() override;
    const TMenuDef *GetSelectionMenu() override;
    THomeStoreKind Store() const override { return HomeStoreRpn; }
    int HomeKind() const override { return HomeKindRpn; }
};

// Window flag of the RPN Home and of the entry line while it shows.
inline constexpr std::uint32_t WindowRpnEntry = 0x800;

// The Home view: a CHomeRPN in RPN entry, else a CHomeAlg, from the top of
// the screen down to the entry line; the system holds it as its current
// Home window.
CHomeList *OpenHomeView();
void CloseHomeView();
// The "Get from Home" pop-up over the current desktop.
CHomeList *OpenHistoryPopup(THistoryPopupKind kind);

// The Home view entry's hooks.
void OpenHomeViewHook(const TAppViewEntry *entry);
void CloseHomeViewHook(const TAppViewEntry *next);
// The Home view entry with its hooks, ready for InstallSystemView.
TAppViewEntry HomeViewEntry();

// The history views' Sto soft key: types the store arrow into the focus.
extern const TMenuKey HomeStoKey;
// The selected entry of a history in the equation viewer; a flash when there
// is none to show.
void ShowSelectedEntry(CHomeList *list);

} // namespace HomeScreen
