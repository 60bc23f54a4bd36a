// The poll view (system view 14): the held poll or quiz shown as a chain of
// input-form pages built from its record, one page per record page, with
// the answers kept in the record's runtime block while the view is closed
// and a Send key on the last page. The held record lives in the system
// object's poll screen; its bytes and its answers are mirrored into the
// system's poll blocks, which the saved state keeps.
#pragma once

#include "Tamsk/home/messages/poll_form.h"
#include "Tamsk/ui/forms/input_form.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CSystem;
struct TAppViewEntry;

inline constexpr int PollViewIndex = 14;
inline constexpr std::uint32_t PollHelpTopic = 1305;
inline constexpr int PollRowStep = 22;
inline constexpr int PollSpreadStep = 44;
inline constexpr int PollFirstRowY = 24;

// The entries of one form page, owned beside the page.
struct TPollPageParts {
    std::vector<TDialogLabel> labels;
    std::vector<TDialogChoose> chooses;
    std::vector<TDialogCheck> checks;
    std::vector<TDialogEdit> edits;
    // Per choose field: its list, its entries and the texts of its choices.
    std::deque<TChooseItem> lists;
    std::deque<std::vector<TChooseItem>> entries;
    std::deque<std::vector<const TChooseItem *>> entryPointers;
    std::vector<std::vector<const char16_t *>> choiceTexts;
};

// The held record with what the poll view built from it.
struct TPollScreen {
    PollForm form;
    std::vector<TDialogPage> pages;
    std::vector<TPollPageParts> parts;
    std::deque<std::u16string> texts;   // every text the pages point at
    Cdialog *open = nullptr;            // the form while the view shows
    bool built = false;

    explicit TPollScreen(PollForm record) : form(std::move(record)) {}
};

namespace PollView {

// The current system's held poll (read back from the saved state on first
// use); null when it holds none.
TPollScreen *Held();
// The link's store of a received record: replaces the held poll (a record
// whose id is 0 leaves none) and opens the view when it asks to.
void StoreReceived(std::span<const std::uint8_t> received);

// Builds the form pages of the held record (once per record).
bool BuildForm(TPollScreen &screen);
// The enter and leave hooks of the poll view.
void OpenView(const TAppViewEntry *entry);
void CloseView(const TAppViewEntry *next);
// Reads the open form into the runtime block and the saved answers.
void CollectAnswers(TPollScreen &screen);
// The Send key: only from the last page, and once under "Can only send once".
void SendAnswers();
// "Send", or none (the key is hidden) when sending is refused.
const char16_t *SendKeyText();
bool SendRefused(const TPollScreen &screen, const Cdialog *form);

TAppViewEntry ViewEntry();
// Installs the view and the link's poll store.
void Install();

} // namespace PollView
