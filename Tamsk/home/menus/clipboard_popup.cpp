#include "Tamsk/home/menus/clipboard_popup.h"

#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace clipboardPopup {

namespace {

constexpr std::uint32_t kStringCancel = 5, kStringOk = 6, kStringShow = 87, kStringDeleteItem = 1680,
                        kStringDeleteAll = 1681;
constexpr int kKeyShiftBackspace = 70, kKeyClear = 55;
// The read-only viewer of the Show key: the screen between the title band
// and the soft-key row.
constexpr int kViewerX = 0, kViewerY = kTitleBarHeight, kViewerWidth = 320, kViewerHeight = 200;

// The entries the open popup lists, and the row a confirmation is about.
std::vector<TClipboardEntry> g_entries;
int g_pendingRow = -1;
const CChoose2 *g_box = nullptr;
std::uint64_t g_boxSerial = 0;

bool HasText(const char16_t *text) { return text && text[0]; }

const TClipboardEntry *EntryAt(int row)
{
    return row >= 0 && row < int(g_entries.size()) ? &g_entries[std::size_t(row)] : nullptr;
}

// ---- pasting ----

// A clipboard record as a window's choice takes it: kind, sub-kind and
// byte count (32 bits each, little-endian), then the data.
std::vector<std::uint8_t> ChoiceBytes(const TClipboardRecord &record)
{
    std::vector<std::uint8_t> bytes(12 + std::size_t(record.length));
    const std::uint32_t header[3] = {record.kind, record.subKind, record.length};
    for (std::size_t i = 0; i < 12; ++i)
        bytes[i] = std::uint8_t(header[i / 4] >> (8 * (i % 4)));
    if (record.length && record.data)
        std::memcpy(bytes.data() + 12, record.data, record.length);
    return bytes;
}

std::vector<TClipboardAcceptor> &Acceptors()
{
    static auto *acceptors = new std::vector<TClipboardAcceptor>;
    return *acceptors;
}

// Offers the clipboard itself to the window. The equation writers read
// their choice as a clipboard record; other windows' choices are their own
// records, so only a window kind that registered an acceptor gets the
// record through it, and every other window the text.
bool OfferClipboard(Cwindow *window)
{
    const TClipboardRecord *record = g_system ? g_system->clipboard : nullptr;
    if (!window || !record || !record->data)
        return false;
    for (TClipboardAcceptor accept : Acceptors())
        if (accept(window, *record))
            return true;
    auto *writer = dynamic_cast<CEqw5 *>(window);
    if (!writer)
        return false;
    const std::vector<std::uint8_t> bytes = ChoiceBytes(*record);
    writer->SetChoiceSize(bytes.size());
    return writer->InsertChoice(bytes.data());
}

void Paste(CChoose2 *box, int row)
{
    const TClipboardEntry *entry = EntryAt(row);
    if (!entry)
        return;
    const TClipboardEntry chosen = *entry;   // the entries go with the menu
    Cwindow *below = box->CloseWithParents();
    toolmenu::CloseMenu();
    if (!below)
        return;
    if (chosen.source == kSourceClipboard && OfferClipboard(below))
        return;
    toolmenu::SendText(below, chosen.text);
}

// ---- deleting ----

// Whether the entry still holds the text the popup listed.
bool StillListed(const TClipboardEntry &entry)
{
    if (!g_system)
        return false;
    if (entry.source == kSourceClipboard) {
        bool owned = false;
        const char16_t *text = ClipboardRecordText(g_system->clipboard, &owned);
        const bool same = HasText(text) && entry.text == text;
        if (owned)
            std::free(const_cast<char16_t *>(text));
        return same;
    }
    if (entry.source < 0 || entry.source >= EntryHistoryCount)
        return false;
    const char16_t *text = g_system->entryHistory[entry.source];
    return HasText(text) && entry.text == text;
}

void DeleteEntry(const TClipboardEntry &entry)
{
    if (!StillListed(entry))
        return;
    if (entry.source == kSourceClipboard) {
        g_system->SetClipboardObject(nullptr, false, true);
        return;
    }
    char16_t **texts = g_system->entryHistory;
    std::free(texts[entry.source]);
    std::memmove(&texts[entry.source], &texts[entry.source + 1],
                 std::size_t(EntryHistoryCount - 1 - entry.source) * sizeof(char16_t *));
    texts[EntryHistoryCount - 1] = nullptr;
}

void DeleteAll()
{
    if (!g_system)
        return;
    g_system->SetClipboardObject(nullptr, false, true);
    for (char16_t *&text : g_system->entryHistory) {
        std::free(text);
        text = nullptr;
    }
}

// Lists the entries again at the row (the box closes when none is left).
void Reopen(int row)
{
    toolmenu::CloseMenu();
    if (!ClipboardEntries().empty())
        OpenClipboardPopup(row);
}

int DeleteAnswer(Cwindow *, int result, int)
{
    const int row = g_pendingRow;
    g_pendingRow = -1;
    const TClipboardEntry *entry = ClipboardPopupBox() ? EntryAt(row) : nullptr;
    if (result != 1 || !entry)
        return 0;
    DeleteEntry(*entry);
    Reopen(row);
    return 0;
}

int DeleteAllAnswer(Cwindow *, int result, int)
{
    if (result != 1 || !ClipboardPopupBox())
        return 0;
    DeleteAll();
    Reopen(0);
    return 0;
}

void AskDelete(CChoose2 *box)
{
    if (!EntryAt(box->Selection())) {
        FlashForbidden();
        return;
    }
    g_pendingRow = box->Selection();
    ShowMessage(kStringDeleteItem, nullptr, DeleteAnswer, true);
}

// ---- showing ----

// Esc closes the viewer (or the viewer under an entry line it opened).
bool ViewerEscape(Cwindow *)
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *line = dynamic_cast<CCommandLine *>(focus))
        focus = line->previousFocus;
    if (!dynamic_cast<CEqw5 *>(focus))
        return false;
    delete focus;
    // The popup under the viewer has the focus again.
    if (CChoose2 *box = ClipboardPopupBox(); box && g_desktop)
        g_desktop->SetFocus(box);
    return true;
}

void Show(CChoose2 *box)
{
    const TClipboardEntry *entry = EntryAt(box->Selection());
    if (!entry || !UiServices().showEquation) {
        FlashForbidden();
        return;
    }
    if (Cwindow *viewer = UiServices().showEquation(box, kViewerX, kViewerY, kViewerWidth, kViewerHeight,
                                                    entry->text.c_str())) {
        viewer->escapeHook = ViewerEscape;
        viewer->keyHook = RefuseViewSwitchKeys;
    }
}

// ---- soft keys and the box's events ----

// The popup's root box while it is the focus (not under a viewer or a
// confirmation).
CChoose2 *FocusedPopup()
{
    CChoose2 *box = ClipboardPopupBox();
    return box && g_desktop && g_desktop->Focus() == box ? box : nullptr;
}

void ShowKey(const TMenuKey *, int)
{
    if (CChoose2 *box = FocusedPopup())
        Show(box);
}
void CancelKey(const TMenuKey *, int)
{
    if (FocusedPopup())
        toolmenu::CloseMenu();
}
void OkKey(const TMenuKey *, int)
{
    if (CChoose2 *box = FocusedPopup())
        box->SendEvent(kChooseEventChoose, box->Selection());
}

const TMenuKey kShowKey = {nullptr, kStringShow, {}, ShowKey, nullptr};
const TMenuKey kCancelKey = {nullptr, kStringCancel, {}, CancelKey, nullptr};
const TMenuKey kOkKey = {nullptr, kStringOk, {}, OkKey, nullptr};

const TMenuDef &ClipboardSoftMenu()
{
    static const TMenuDef menu = {
        {&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kShowKey, &kCancelKey, &kOkKey},
        0x38u << menu_mask::kLiveWithChooserShift,
        nullptr};
    return menu;
}

int ClipboardChoice(CChoose2 *box, int code, std::intptr_t argument)
{
    if (code == kChooseEventKey) {
        const auto *event = reinterpret_cast<const TEvent *>(argument);
        if (!event)
            return 1;
        // Enter typed as a character is swallowed.
        if (event->type == kEventText)
            return event->text && event->text[0] == u'\r' ? 0 : 1;
        switch (event->KeyCode()) {
        case kKeyBackspace:
        case kKeyShiftBackspace:
            AskDelete(box);
            return 0;
        case kKeyClear:
            ShowMessage(kStringDeleteAll, nullptr, DeleteAllAnswer, true);
            return 0;
        default:
            return 1;
        }
    }
    if (code != kChooseEventChoose)
        return 1;
    Paste(box, box->Selection());
    return 0;
}

} // namespace

std::vector<TClipboardEntry> ClipboardEntries()
{
    std::vector<TClipboardEntry> entries;
    if (!g_system)
        return entries;
    bool owned = false;
    const char16_t *clip = ClipboardRecordText(g_system->clipboard, &owned);
    if (HasText(clip))
        entries.push_back({kSourceClipboard, clip});
    if (owned)
        std::free(const_cast<char16_t *>(clip));
    for (int i = 0; i < EntryHistoryCount; ++i)
        if (HasText(g_system->entryHistory[i]))
            entries.push_back({i, g_system->entryHistory[i]});
    return entries;
}

CChoose2 *OpenClipboardPopup(int selection)
{
    std::vector<TClipboardEntry> entries = ClipboardEntries();
    if (entries.empty() || !g_desktop || !g_desktop->Focus())
        return nullptr;
    CMenuTree &tree = toolmenu::NewMenuTree();
    g_entries = std::move(entries);
    g_pendingRow = -1;
    const int root = tree.AddList(-1, u"");
    for (const TClipboardEntry &entry : g_entries)
        tree.AddEntry(root, entry.text, entry.text);
    tree.Finish();
    selection = std::clamp(selection, 0, int(g_entries.size()) - 1);
    toolmenu::PrepareMenu(ClipboardChoice, nullptr);
    CChoose2 *box = NewChooseBox<CChoose2Centered>(g_desktop, &tree.Node(root).item, toolmenu::MenuCallback,
                                                   selection, nullptr, 0u);
    if (!box) {
        toolmenu::AbandonMenu();
        return nullptr;
    }
    toolmenu::AdoptMenuBox(box);
    // The centred box saved the soft-key row and shows its own; ours takes
    // its place, and the saved row comes back when the box closes.
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(&ClipboardSoftMenu(), false);
    g_box = box;
    g_boxSerial = box->Serial();
    return box;
}

CChoose2 *ClipboardPopupBox()
{
    // The menu machinery is shared: its open box is ours only while it is
    // the box this popup opened last.
    CChoose2 *box = toolmenu::OpenMenuBox();
    return box && box == g_box && CChoose2::IsLive(g_box, g_boxSerial) ? box : nullptr;
}

void AddClipboardAcceptor(TClipboardAcceptor acceptor)
{
    std::vector<TClipboardAcceptor> &acceptors = Acceptors();
    if (acceptor && std::find(acceptors.begin(), acceptors.end(), acceptor) == acceptors.end())
        acceptors.push_back(acceptor);
}

void InstallClipboardPopup()
{
    UiServices().openClipboardPopup = [] { OpenClipboardPopup(); };
}

} // namespace clipboardPopup
