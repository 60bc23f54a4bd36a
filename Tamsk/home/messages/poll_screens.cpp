/*
 * Shows the held poll as a dialog and moves its answers between the dialog and the record. A
 * received record is cloned, mirrored into the system's blocks and wrapped in a TPollScreen;
 * opening the view builds the pages once, and each page is filled from the runtime answers as it
 * loads. Closing or sending reads the dialog back into the runtime and the saved block. Loading
 * and collecting number the answers by the same walk over the record's items, so both must change
 * together. The pages hold raw pointers into the TPollScreen, which has to outlive the open
 * dialog.
 */
#include "Tamsk/home/messages/poll_screens.h"

#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace PollView {
namespace {

constexpr std::uint32_t kStringSend = 124;
constexpr int kScreenW = 320;
// The sent mark is a bit of the record's flags byte, so it is set by OR and the other flags stay
// as they were.
constexpr std::uint32_t kSentMarkAt = PollFlagsAt;

bool InputCanArrive() { return g_eventQueue && g_eventQueue->HasInputSource(); }

// Copies bytes into one of the system's blocks (std::malloc); none for empty.
void SetBlock(TByteBlock &block, std::span<const std::uint8_t> bytes)
{
    // The old block is freed before the copy, so bytes must not point into it. Pointer and size
    // are cleared first, which leaves an empty block, not a dangling one, when the allocation
    // fails.
    std::free(block.bytes);
    block.bytes = nullptr;
    block.size = 0;
    if (bytes.empty())
        return;
    block.bytes = static_cast<std::uint8_t *>(std::malloc(bytes.size()));
    if (!block.bytes)
        return;
    std::memcpy(block.bytes, bytes.data(), bytes.size());
    block.size = static_cast<std::uint32_t>(bytes.size());
}

// The cast holds because the code here stores nothing but a TPollScreen in that pointer.
TPollScreen *ScreenOf(CSystem &system) { return static_cast<TPollScreen *>(system.pollScreen.get()); }

void ForgetHeld(CSystem &system)
{
    system.pollScreen.reset();
    SetBlock(system.poll, {});
    SetBlock(system.pollAnswers, {});
}

// The edit-field mode word of an entry mode: v << 8 | 2, v = 1 a real, v = 3
// plain text. Answers travel as texts, so a number field keeps its typed
// text (checked to be a real) rather than a value.
std::uint32_t EditFlags(std::uint16_t mode)
{
    // Mode 3 gives 0, a plain text field; mode 1 gives 0x100 | kObject.
    if (mode == 3)
        return 0;
    return (std::uint32_t(mode) << 8) | dialog_edit::kObject;
}

// Returns a pointer that stays valid as long as the screen does: appending to a deque does not
// move its elements, so even short strings stored inside the object keep their address. A vector
// would break earlier pointers as it grew. A missing text becomes an empty string.
const char16_t *Keep(TPollScreen &screen, std::optional<std::u16string> text)
{
    screen.texts.push_back(text ? std::move(*text) : std::u16string());
    return screen.texts.back().c_str();
}

// Pages are told apart by address, which works because the pages vector keeps its size once built.
// A page of another dialog gives -1.
int PageOf(const TPollScreen &screen, const TDialogPage *page)
{
    for (std::size_t p = 0; p < screen.pages.size(); ++p)
        if (&screen.pages[p] == page)
            return static_cast<int>(p);
    return -1;
}

// Entry i of the k-th choose field of the page the open form shows.
template <int K>
const char16_t *ChoiceText(CChoose2 *, int i)
{
    // The list passes only the control and an entry index, so the number of the choose field is
    // fixed in the function itself through K.
    TPollScreen *screen = Held();
    if (!screen || !screen->open)
        return u"";
    const int p = PageOf(*screen, screen->open->page);
    if (p < 0)
        return u"";
    const auto &texts = screen->parts[std::size_t(p)].choiceTexts;
    // A page may have fewer choose fields than there are instances of this function, so K is
    // checked as well as i.
    if (std::size_t(K) >= texts.size() || i < 0 || std::size_t(i) >= texts[K].size())
        return u"";
    return texts[K][std::size_t(i)];
}

// Makes one function per dialog slot, so that kChoiceTexts[2] is ChoiceText<2> and serves the
// third choose field of a page.
template <std::size_t... K>
constexpr std::array<TChooseTextFn, sizeof...(K)> ChoiceTextTable(std::index_sequence<K...>)
{
    return {&ChoiceText<int(K)>...};
}
constexpr auto kChoiceTexts = ChoiceTextTable(std::make_index_sequence<kDialogSlots>());

const char16_t *PageTitle(Cdialog *, std::uint32_t, char16_t *buffer, int room)
{
    TPollScreen *screen = Held();
    if (!screen || room <= 0)
        return u"";
    const std::u16string title = screen->form.Title();
    const std::size_t n = std::min<std::size_t>(title.size(), std::size_t(room));
    std::copy_n(title.begin(), n, buffer);
    buffer[n] = 0;
    return buffer;
}

// The answer numbers and texts before record page p.
void CountsBefore(const PollForm &form, int p, int &numbers, int &texts)
{
    // The runtime numbers its answers through the whole record, not per page. If page 1 has a
    // radio group and page 2 an edit pair, page 3 starts at number 1 and text 2.
    numbers = texts = 0;
    for (int q = 0; q < p; ++q)
        for (int j = 0; j < form.PageItemCount(q); ++j) {
            const auto item = form.ItemAt(q, j);
            if (!item)
                continue;
            // Relies on the three choice types being adjacent in the enum; the range has to cover
            // the same types that LoadPage and CollectAnswers count as numbers.
            if (item->type >= PollChooseList && item->type <= PollCheck)
                ++numbers;
            else if (item->type == PollEdit)
                ++texts;
            else if (item->type == PollEditPair)
                texts += 2;
        }
}

// The low a bits: 3 gives 7. From 32 on the mask is written out, because shifting a 32-bit value
// by 32 is undefined.
std::uint32_t LowBits(int a) { return a >= 32 ? 0xFFFFFFFFu : (1u << a) - 1u; }

// Fills the page being loaded from the runtime's answers.
void LoadPage(TPollScreen &screen, Cdialog *form)
{
    const int p = PageOf(screen, form->page);
    if (p < 0)
        return;
    TPollRuntime &runtime = screen.form.Runtime();
    int n = 0, t = 0;
    CountsBefore(screen.form, p, n, t);
    // These count within the page, as the dialog's state does, while n and t run on from the
    // earlier pages.
    int bit = 0, choose = 0, edit = 0;
    // The text index advances even when no answer is stored, so a gap shows an empty field and
    // does not shift the answers after it.
    auto text = [&](int index) {
        const std::size_t at = std::size_t(t++);
        const bool has = at < runtime.texts.size() && runtime.texts[at];
        form->SetFieldText(index, has ? runtime.texts[at]->c_str() : u"");
    };
    for (int j = 0; j < screen.form.PageItemCount(p); ++j) {
        const auto item = screen.form.ItemAt(p, j);
        if (!item)
            continue;
        const std::uint32_t number = std::size_t(n) < runtime.numbers.size() ? runtime.numbers[std::size_t(n)] : 0;
        switch (item->type) {
        case PollChooseList:
            // Fields beyond the dialog's slots are skipped, but the counters still move on to keep
            // later items matched with their answers.
            if (choose < kDialogSlots)
                form->state->choices[choose] = number;
            ++choose;
            ++n;
            break;
        case PollRadio:
        case PollCheck:
            // Groups on one page share a single 32-bit word. After a group of 3, a group of 4
            // starts at bit 3, so its answer 0101 is stored as 0101000. The mask keeps stray high
            // bits out of the next group.
            if (bit < 32)
                form->state->checkBits |= (number & LowBits(item->a)) << bit;
            bit += item->a;
            ++n;
            break;
        case PollEdit: text(edit++); break;
        case PollEditPair:
            text(edit++);
            text(edit++);
            break;
        default: break;
        }
    }
}

// The init event fills the fields of the page in form->page; the opened event only brings up the
// menu.
int PageEvent(Cdialog *form, int code, void *, int)
{
    TPollScreen *screen = Held();
    if (!screen)
        return 0;
    if (code == kDialogInit) {
        LoadPage(*screen, form);
        return 0;
    }
    if (code == kDialogOpened) {
        form->ShowFormMenu();
        return 0;
    }
    return 0;
}

const char16_t *SendLabel(const TMenuKey *) { return SendKeyText(); }
void SendKey(const TMenuKey *, int) { SendAnswers(); }
const TMenuKey kSendKey{SendLabel, 0, {}, SendKey, nullptr};

const TMenuDef &PollMenu()
{
    // Built once, on first use, as a copy of the common form menu, so that replacing the key in
    // slot 4 does not touch other forms.
    static const TMenuDef menu = [] {
        TMenuDef m = FormMenu();
        m.keys[4] = &kSendKey;
        return m;
    }();
    return menu;
}

// Fills the parts of one page and the page's own settings. It does not set the page's array
// pointers, since the vectors here may still move as they grow; BuildForm does that afterwards.
void BuildPage(TPollScreen &screen, int p, TPollPageParts &parts)
{
    const PollForm &form = screen.form;
    const int count = form.PageItemCount(p);
    // The items are gathered first because the row spacing depends on all of them.
    std::vector<TPollItem> items;
    for (int j = 0; j < count; ++j)
        if (const auto item = form.ItemAt(p, j))
            items.push_back(*item);
    int rows = 0;
    for (const TPollItem &item : items) {
        if (item.type == PollLabel)
            rows += (item.word & PollItemLineHintMask) + 1;
        else if (item.type == PollRadio || item.type == PollCheck)
            rows += item.a;
        else
            rows += 1;
    }
    // Estimates the rows needed with wide spacing. A label with hint 1 and 3 radio buttons has 2 +
    // 3 = 5 rows and 2 items, so spread is 6: the wide step is used and y starts at 24 + 22 * 0 =
    // 24.
    const int spread = int(items.size()) + rows - 1;
    int step, y;
    if (spread <= 7) {
        step = PollSpreadStep;
        y = PollFirstRowY + PollRowStep * ((7 - spread) / 2);
    } else {
        step = PollRowStep;
        // With hint 1 and 5 radio buttons rows is 7 and spread 8, so the narrow step applies. The
        // max keeps a page of more than 7 rows from starting above the first row.
        y = PollFirstRowY + PollRowStep * std::max(0, (7 - rows) / 2);
    }

    TDialogPage &page = screen.pages[std::size_t(p)];
    const std::uint8_t pageFlags = form.PageFlags(p);
    // The previous page is linked in any case; this flag is what carries the record's wish not to
    // go back.
    page.flags = dialog_page::kStatusRoom | ((pageFlags & PollPageCanGoBack) ? 0 : dialog_page::kNoPrevious);
    page.event = PageEvent;
    page.title = PageTitle;
    page.userData = std::uint32_t(p);
    page.helpTopic = PollHelpTopic;
    page.menu = &PollMenu();
    bool focusSet = false;
    // Only the first answer item decides where the focus starts; later calls change nothing.
    auto focus = [&](std::uint32_t kind) {
        if (!focusSet) {
            page.initialKind = kind;
            focusSet = true;
        }
    };
    // With a caption the field takes the right half, x 160 and width 160. Without one it is
    // centred, x 40 and width 240.
    auto placeField = [&](bool labelled, std::int32_t &x, std::int32_t &width) {
        x = labelled ? kScreenW / 2 : kScreenW / 8;
        width = labelled ? kScreenW / 2 : 3 * kScreenW / 4;
    };
    int bit = 0;
    for (const TPollItem &item : items) {
        switch (item.type) {
        case PollLabel: {
            const int k = item.word & PollItemLineHintMask;
            TDialogLabel label;
            label.x = 0;
            label.y = y;
            label.width = kScreenW;
            label.text.text = Keep(screen, form.ItemText(item));
            // A hint of 3 gives 4 lines, and y below then moves by 88 with either step. A hint of
            // 0 passes 0 lines and moves by one step.
            label.lines = k == 0 ? 0 : std::uint32_t(k + 1);
            parts.labels.push_back(label);
            // A label of k + 1 lines leaves room for all of them whatever the step.
            y += std::max(PollRowStep * (k - 1) + step, k == 0 ? step : PollRowStep * (k + 1));
            break;
        }
        case PollChooseList: {
            const auto caption = form.ItemLabel(item);
            TDialogChoose field;
            placeField(caption.has_value(), field.x, field.width);
            field.y = y;
            field.helpId = 0;
            if (caption)
                field.label.text = Keep(screen, caption);
            // Must be read before choiceTexts grows, as it is this field's index on the page and
            // picks the ChoiceText instance that will look the texts up.
            const int k = int(parts.choiceTexts.size());
            std::vector<const char16_t *> texts;
            for (int i = 0; i < item.a; ++i)
                texts.push_back(Keep(screen, form.ItemChoice(item, i)));
            parts.choiceTexts.push_back(std::move(texts));
            // The entries, pointer arrays and lists live in deques because the dialog keeps their
            // addresses; adding another choose field does not move them. This vector gets its full
            // size at once, so &entry stays valid too.
            std::vector<TChooseItem> &entries = parts.entries.emplace_back(std::size_t(item.a));
            std::vector<const TChooseItem *> &pointers = parts.entryPointers.emplace_back();
            for (TChooseItem &entry : entries) {
                entry.word = ChooseWord(kChooseTextEntry, 0);
                entry.sub.text = k < kDialogSlots ? kChoiceTexts[std::size_t(k)] : nullptr;
                pointers.push_back(&entry);
            }
            TChooseItem &list = parts.lists.emplace_back();
            list.word = ChooseWord(kChooseList, 0);
            // Taken after the last push_back into pointers, which could still have moved the
            // array.
            list.sub.items = pointers.data();
            list.count = item.a;
            field.list = &list;
            parts.chooses.push_back(field);
            focus(kDialogChoose);
            y += step;
            break;
        }
        case PollRadio:
        case PollCheck: {
            for (int i = 0; i < item.a; ++i) {
                TDialogCheck check;
                check.x = kScreenW / 2;
                check.y = y;
                check.width = kScreenW / 2;
                check.helpId = 0;
                check.label.text = Keep(screen, form.ItemChoice(item, i));
                check.radio = 1;
                if (item.type == PollRadio) {
                    // Each radio button knows its place in the group: the number of buttons before
                    // it sits above bit 1, the number after it in the after field, both capped at
                    // 15. The second of 4 gets 1 | 2 | (1 << 2) = 7 and after = 2. Check boxes
                    // keep plain 1.
                    check.radio |= std::uint8_t(2 | (std::min(i, 15) << 2));
                    check.after = std::uint8_t(std::min(item.a - 1 - i, 15));
                }
                parts.checks.push_back(check);
                y += step;
            }
            bit += item.a;
            focus(kDialogCheck);
            break;
        }
        case PollEdit:
        case PollEditPair: {
            const auto caption = form.ItemLabel(item);
            TDialogEdit edit;
            placeField(caption.has_value(), edit.x, edit.width);
            edit.y = y;
            edit.flags = EditFlags(item.a);
            edit.helpId = 0;
            if (caption)
                edit.label.text = Keep(screen, caption);
            parts.edits.push_back(edit);
            // A pair becomes two edit fields, one step apart, with modes from a and b. LoadPage
            // and CollectAnswers count it as two texts to match.
            if (item.type == PollEditPair) {
                y += step;
                const auto second = form.ItemSecondLabel(item);
                TDialogEdit pair;
                placeField(second.has_value(), pair.x, pair.width);
                pair.y = y;
                pair.flags = EditFlags(item.b);
                pair.helpId = 0;
                if (second)
                    pair.label.text = Keep(screen, second);
                parts.edits.push_back(pair);
            }
            focus(kDialogEdit);
            y += step;
            break;
        }
        default: break;
        }
    }
    // Reached by pages without an answer item, such as the instructions page.
    if (!focusSet)
        page.initialKind = kDialogChoose;
    (void)bit;
}

void LinkStore(std::span<const std::uint8_t> received) { StoreReceived(received); }

} // namespace

// The pointer belongs to the system object and lasts until the held poll is replaced or dropped,
// so callers fetch it anew instead of storing it.
TPollScreen *Held()
{
    if (!g_system)
        return nullptr;
    CSystem &system = *g_system;
    // The byte block decides whether a poll is held; a screen left over without its block is
    // dropped.
    if (!system.poll.bytes) {
        system.pollScreen.reset();
        return nullptr;
    }
    if (TPollScreen *screen = ScreenOf(system))
        return screen;
    // A record read back from the saved state: it keeps its sent mark and
    // takes its answers back when their counts match.
    const std::span<const std::uint8_t> bytes(system.poll.bytes, system.poll.size);
    std::optional<PollForm> form = PollForm::Clone(bytes);
    // Saved bytes that do not make a real poll give null but stay in the block.
    if (!form || form->IsStub() || form->Id() == 0)
        return nullptr;
    // Takes over just the sent bit of the saved flags byte, so a poll under "send once" remains
    // refused after it is read back.
    form->MutableBytes()[kSentMarkAt] |= std::uint8_t(bytes[kSentMarkAt] & PollFlagSent);
    if (system.pollAnswers.bytes)
        form->RestoreAnswers(std::span<const std::uint8_t>(system.pollAnswers.bytes, system.pollAnswers.size));
    auto screen = std::make_shared<TPollScreen>(std::move(*form));
    system.pollScreen = screen;
    return screen.get();
}

void StoreReceived(std::span<const std::uint8_t> received)
{
    if (!g_system)
        return;
    CSystem &system = *g_system;
    // Cloned before anything held is touched: bytes that make no form leave the current poll as it
    // was.
    std::optional<PollForm> form = PollForm::Clone(received);
    if (!form)
        return;
    if (form->IsStub() && form->Id() != 0)
        return; // an answers block: not for a calculator
    // Stubs with a non-zero id have returned above, so what is left here has id 0 and means "no
    // poll".
    if (form->IsStub() || form->Id() == 0) {
        ForgetHeld(system);
        return;
    }
    // Read now because the form is moved into the new screen below; the mirror copy is made before
    // that move for the same reason.
    const bool popup = form->Flags() & PollFlagImmediatePopup;
    SetBlock(system.poll, form->Bytes());
    // The saved answers belong to the previous poll and must not be restored into this one.
    SetBlock(system.pollAnswers, {});
    system.pollScreen = std::make_shared<TPollScreen>(std::move(*form));
    if (!popup || !InputCanArrive())
        return;
    const TAppViewEntry *entry = SystemViewEntry(PollViewIndex);
    // When the view cannot be switched at once, opening it is queued instead.
    if (!system.SetView(entry))
        system.AddPendingAction(entry, nullptr, nullptr);
}

bool BuildForm(TPollScreen &screen)
{
    if (screen.built)
        return true;
    const int pages = screen.form.PageCount();
    if (pages <= 0)
        return false;
    screen.form.Runtime();
    screen.pages.assign(std::size_t(pages), TDialogPage{});
    // Parts are cleared and sized once before any page is built, so the lists and entries the
    // pages point at keep their place.
    screen.parts.clear();
    screen.parts.resize(std::size_t(pages));
    for (int p = 0; p < pages; ++p)
        BuildPage(screen, p, screen.parts[std::size_t(p)]);
    // Runs only after every page is built, when the vectors no longer grow and data() stays valid.
    // It must be repeated if an entry is ever added later.
    for (int p = 0; p < pages; ++p) {
        TDialogPage &page = screen.pages[std::size_t(p)];
        TPollPageParts &parts = screen.parts[std::size_t(p)];
        page.labelCount = std::uint32_t(parts.labels.size());
        page.labels = parts.labels.data();
        page.chooseCount = std::uint32_t(parts.chooses.size());
        page.chooses = parts.chooses.data();
        page.checkCount = std::uint32_t(parts.checks.size());
        page.checks = parts.checks.data();
        page.editCount = std::uint32_t(parts.edits.size());
        page.edits = parts.edits.data();
        page.previous = p > 0 ? &screen.pages[std::size_t(p - 1)] : nullptr;
        // The last page gets a null next, which is also how SendRefused recognises it.
        page.next = p + 1 < pages ? &screen.pages[std::size_t(p + 1)] : nullptr;
    }
    screen.built = true;
    return true;
}

void OpenView(const TAppViewEntry *)
{
    TPollScreen *screen = Held();
    // With nothing to show, or no input to answer with, the view is left again.
    if (!screen || !g_desktop || !InputCanArrive()) {
        if (g_system)
            g_system->SetView(nullptr);
        return;
    }
    if (!BuildForm(*screen))
        return;
    Cdialog *form = OpenDialog(&screen->pages[0], reinterpret_cast<std::intptr_t>(screen));
    // Set before GoToPage, because ChoiceText and the Send key look for the open form through the
    // screen.
    screen->open = form;
    if (!form)
        return;
    // CollectAnswers stored the page the user left from. Page 0 is already showing, and an index
    // beyond the pages is ignored.
    const int back = int(screen->form.Runtime().returnPage);
    if (back > 0 && back < int(screen->pages.size()))
        form->GoToPage(back);
}

// The reverse of LoadPage, but over the whole record: the dialog's page states are walked in step
// with the record's pages. Does nothing when no form is open.
void CollectAnswers(TPollScreen &screen)
{
    Cdialog *form = screen.open;
    if (!form)
        return;
    TPollRuntime &runtime = screen.form.Runtime();
    runtime.returnPage = std::uint32_t(std::max(0, form->PageIndex()));
    std::size_t n = 0, t = 0;
    TDialogPageState *state = &form->firstState;
    // If the chain of states ends before the record does, the answers of the remaining pages keep
    // the values the runtime already had.
    for (int p = 0; p < screen.form.PageCount() && state; ++p, state = state->next) {
        int bit = 0, choose = 0, edit = 0;
        // Both counters move even when a slot or runtime entry is missing, so later texts keep
        // their index. A field without typed text is stored as an empty string.
        auto text = [&]() {
            const char16_t *typed = edit < kDialogSlots ? state->texts[edit] : nullptr;
            ++edit;
            if (t < runtime.texts.size())
                runtime.texts[t] = std::u16string(typed ? typed : u"");
            ++t;
        };
        for (int j = 0; j < screen.form.PageItemCount(p); ++j) {
            const auto item = screen.form.ItemAt(p, j);
            if (!item)
                continue;
            switch (item->type) {
            case PollChooseList:
                if (n < runtime.numbers.size())
                    runtime.numbers[n] = choose < kDialogSlots ? state->choices[choose] : 0;
                ++choose;
                ++n;
                break;
            case PollRadio:
            case PollCheck:
                // Undoes the packing of LoadPage: for a group of 4 at bit 3, 0101000 gives 0101.
                // From bit 32 on the answer is 0, as the shift would be undefined.
                if (n < runtime.numbers.size())
                    runtime.numbers[n] = bit < 32 ? (state->checkBits >> bit) & LowBits(item->a) : 0;
                bit += item->a;
                ++n;
                break;
            case PollEdit: text(); break;
            case PollEditPair:
                text();
                text();
                break;
            default: break;
            }
        }
    }
    if (g_system) {
        // The saved block is made with the return page, where SendAnswers passes the marked id
        // instead.
        const std::vector<std::uint8_t> block = screen.form.AnswersBlock(runtime.returnPage);
        SetBlock(g_system->pollAnswers, block);
    }
}

void CloseView(const TAppViewEntry *next)
{
    // Uses ScreenOf, not Held, so that leaving the view neither rebuilds nor drops a screen.
    TPollScreen *screen = g_system ? ScreenOf(*g_system) : nullptr;
    if (screen && screen->open)
        CollectAnswers(*screen);
    // Comes after CollectAnswers, which reads the open form. Clearing the open pointer then makes
    // SendRefused refuse until the view opens again.
    LeaveFormView(next);
    if (screen)
        screen->open = nullptr;
}

bool SendRefused(const TPollScreen &screen, const Cdialog *form)
{
    // The sent mark alone does not refuse: a poll without the "send once" flag can be sent
    // repeatedly.
    const std::uint8_t flags = screen.form.Flags();
    if ((flags & PollFlagSendOnce) && (flags & PollFlagSent))
        return true;
    return !form || !form->page || form->page->next;
}

const char16_t *SendKeyText()
{
    TPollScreen *screen = Held();
    return screen && !SendRefused(*screen, screen->open) ? UiString(kStringSend) : u"";
}

void SendAnswers()
{
    // Checks again even though the key is hidden when refused, and answers a refused press with a
    // flash.
    TPollScreen *screen = Held();
    if (!screen || SendRefused(*screen, screen->open)) {
        FlashForbidden();
        return;
    }
    CollectAnswers(*screen);
    // Poll ids are even, so setting the low bit marks the block as answers while still naming the
    // poll: 0x1200 goes out as 0x1201.
    const std::vector<std::uint8_t> block = screen->form.AnswersBlock(screen->form.Id() | 1u);
    // Set before the link is tried, so it applies even if the link refuses the answers.
    g_system->saveBeforePowerOff = 1;
    // The sent mark follows the link: answers it refused can still go.
    if (!LinkSendPollAnswer(block.data(), block.size()))
        return;
    // The mark goes into both the live record and the saved copy; Held reads the latter when it
    // has to rebuild the screen.
    screen->form.MutableBytes()[kSentMarkAt] |= PollFlagSent;
    if (g_system->poll.bytes && g_system->poll.size > kSentMarkAt)
        g_system->poll.bytes[kSentMarkAt] |= PollFlagSent;
    // The menu is repainted so the Send label is asked for again; under "send once" it now comes
    // back empty.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

TAppViewEntry ViewEntry()
{
    TAppViewEntry entry;
    entry.enter = OpenView;
    entry.leave = CloseView;
    entry.helpId = PollHelpTopic;
    return entry;
}

void Install()
{
    // The view is installed before the hook, so a record arriving through the hook finds an entry
    // at PollViewIndex.
    InstallSystemView(PollViewIndex, ViewEntry());
    SetLinkPollHook(LinkStore);
}

} // namespace PollView
