/*
 * Shows the Export, Capture and Events lists, whose rows carry a check mark, a label and a choice.
 * The row callbacks receive only a row and a cell, so g_kind tells them which list is open, and
 * StreamerListRecord turns the row into a column record of the stored state. Choices and check
 * marks are written to that state at once, which means leaving the list does not undo them. Finish
 * then checks the columns or runs the export and decides whether the list closes. StreamerOpenList
 * has to take the apps and set the kind before the list is created.
 */
#include "Tamsk/apps/dezizezavure/streamer_lists.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/apps/dezizezavure/streamer_views_texts.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

namespace txt = streamer_text;

constexpr std::uint32_t kStringExportTitle = 1675, kStringCaptureTitle = 958;
constexpr std::uint32_t kStringApp = 1124, kStringTime = 970, kStringMethod = 914, kStringEntry = 963;
constexpr std::uint32_t kStringWithEntry = 1049, kStringAutoNumber = 1050;
constexpr std::uint32_t kStringChooseApp = 1676, kStringChooseColumn = 966, kStringChooseMethod = 965;
constexpr std::uint32_t kStringStats = 1316, kStringStatsOn = 1315;
constexpr std::uint32_t kChoiceColour = 0x80000000u;   // a row colour, not an entry
constexpr int kColumns = 10;
constexpr int kMaxApps = 32;

// Read it through StreamerOpenedList, which drops the pointer once the desktop no longer holds the
// list.
CEQList *g_list = nullptr;
TStreamerList g_kind = TStreamerList::Export;

// The statistics apps, taken when a list opens.
CApp *g_apps[kMaxApps] = {};
// Entries at or beyond this count may be left from an earlier list and must not be used.
int g_appCount = 0;

// Stops at the first null position or at 32 apps, whichever comes first; further apps are not
// offered.
void TakeApps()
{
    g_appCount = 0;
    while (g_appCount < kMaxApps)
        if (CApp *app = StreamerStatisticsApp(g_appCount))
            g_apps[g_appCount++] = app;
        else
            break;
}

CApp *Self() { return StreamerCurrentApp(); }

// Row 1 is the method only in the Events list; in the others it is the time column. Callers test
// this before they use the row's record, because the method row also maps to record 0.
bool IsMethodRow(int row) { return g_kind == TStreamerList::Events && row == 1; }

// ---- choices ----

const char16_t *AppText(CChoose2 *, int index)
{
    if (index < 0 || index >= g_appCount || !g_apps[index])
        return u"";
    const char16_t *name = g_apps[index]->GetName();
    return name ? name : u"";
}

const char16_t *ColumnEntryText(CChoose2 *, int index)
{
    static constexpr char16_t kC[kColumns][3] = {u"C1", u"C2", u"C3", u"C4", u"C5",
                                                 u"C6", u"C7", u"C8", u"C9", u"C0"};
    static constexpr char16_t kD[kColumns][3] = {u"D1", u"D2", u"D3", u"D4", u"D5",
                                                 u"D6", u"D7", u"D8", u"D9", u"D0"};
    if (index < 0 || index >= kColumns)
        return u"";
    // The letter is asked for on each call, so the column names follow a change of the target app
    // while the list is open. Index 9 is C0 or D0.
    const std::u16string first = StreamerColumnText(Self(), 0);
    return (!first.empty() && first[0] == u'D') ? kD[index] : kC[index];
}

template <std::size_t N>
const TChooseItem *TextList(TChooseTextFn text, std::uint32_t prompt, int (*count)(CChoose2 *, const TChooseItem *))
{
    // These statics exist once for each N, and the arguments count only in the first call. The two
    // callers differ in N (32 and 10); another caller with one of these sizes would get the list
    // already built for it.
    static TChooseItem entries[N];
    static const TChooseItem *pointers[N];
    static TChooseItem all;
    static const bool built = [&] {
        for (std::size_t i = 0; i < N; ++i) {
            entries[i].word = ChooseWord(kChooseTextEntry, 0);
            entries[i].sub.text = text;
            pointers[i] = &entries[i];
        }
        all.word = ChooseWord(kChooseList, prompt);
        all.sub.items = pointers;
        all.count = int(N);
        // Without a getter the list has N entries; the app list passes AppCount, so that only the
        // filled slots of its 32 show.
        all.countGetter = count;
        return true;
    }();
    (void)built;
    return &all;
}

int AppCount(CChoose2 *, const TChooseItem *) { return g_appCount; }

const TChooseItem *AppChoices() { return TextList<kMaxApps>(AppText, kStringChooseApp, AppCount); }
const TChooseItem *ColumnChoices() { return TextList<kColumns>(ColumnEntryText, kStringChooseColumn, nullptr); }

const TChooseItem *MethodChoices()
{
    static const TChooseItem withEntry{ChooseWord(kChooseFixedEntry, kStringWithEntry)};
    static const TChooseItem autoNumber{ChooseWord(kChooseFixedEntry, kStringAutoNumber)};
    // The order is part of the meaning: entry 0 sets FlagEventWithEntry and entry 1 clears it, in
    // RowChoice as in SetRowChoice.
    static const TChooseItem *const pointers[2] = {&withEntry, &autoNumber};
    static const TChooseItem all = [] {
        TChooseItem list;
        list.word = ChooseWord(kChooseList, kStringChooseMethod);
        list.sub.items = pointers;
        list.count = 2;
        return list;
    }();
    return &all;
}

const TChooseItem *RowChoices(int row, int)
{
    if (row == 0)
        return AppChoices();
    return IsMethodRow(row) ? MethodChoices() : ColumnChoices();
}

int RowChoice(int row, int)
{
    const std::uint8_t *block = streamer::StateOf(Self());
    if (!block)
        return 0;
    if (row == 0) {
        // Compared by pointer with the apps taken at opening. A target that is not among them
        // shows as the first choice.
        const CApp *target = StreamerTargetApp(Self());
        for (int i = 0; i < g_appCount; ++i)
            if (g_apps[i] == target)
                return i;
        return 0;
    }
    if (IsMethodRow(row))
        return (block[streamer::OffsetFlagsA] & streamer::FlagEventWithEntry) ? 0 : 1;
    // The stored index is also the position in ColumnChoices, so it needs no conversion.
    return streamer::ColumnIndex(block, StreamerListRecord(g_kind, row));
}

void SetRowChoice(int row, int, std::uint32_t value)
{
    if (value & kChoiceColour)
        return;
    CApp *self = Self();
    if (row == 0) {
        // A value outside the taken apps gives no name, and the stored target then stays as it
        // was.
        const CApp *chosen = value < std::uint32_t(g_appCount) ? g_apps[value] : nullptr;
        // A built-in app is kept under its English name, which it answers to
        // in every language; a copy under its own name.
        const char16_t *name = !chosen ? nullptr
                               : chosen->IsBuiltIn() ? AppEnglishName(chosen->Number())
                                                     : chosen->Name();
        if (name && name[0])
            streamer::StreamerSetTargetApp(self, name);
        return;
    }
    // Fetched only after the App row is dealt with, since that row stores its choice through
    // StreamerSetTargetApp instead.
    std::uint8_t *block = streamer::StateForWrite(self);
    if (!block)
        return;
    if (IsMethodRow(row)) {
        // Only the event flag's bit changes; the other bits of the byte are kept. Values above 1
        // are ignored.
        if (value < 2)
            block[streamer::OffsetFlagsA] = std::uint8_t(value == 0 ? block[streamer::OffsetFlagsA] |
                                                                          streamer::FlagEventWithEntry
                                                                    : block[streamer::OffsetFlagsA] &
                                                                          ~streamer::FlagEventWithEntry);
        return;
    }
    if (value < std::uint32_t(kColumns))
        streamer::SetColumnIndex(block, StreamerListRecord(g_kind, row), int(value));
}

const char16_t *ChoicePrompt(int row, int)
{
    if (row == 0)
        return txt::Text(kStringChooseApp);
    return txt::Text(IsMethodRow(row) ? kStringChooseMethod : kStringChooseColumn);
}

// ---- labels and check marks ----

const char16_t *RowLabel(int row, int)
{
    if (row == 0)
        return txt::Text(kStringApp);
    if (g_kind == TStreamerList::Events) {
        if (row == 1)
            return txt::Text(kStringMethod);
        if (row == 2)
            return txt::Text(kStringEntry);
    } else if (row == 1) {
        return txt::Text(kStringTime);
    }
    // Records 1 to 4 are the channels, so record 1 takes the text Channel1 + 0. That is row 2 in
    // Export and Capture and row 3 in Events.
    const int record = StreamerListRecord(g_kind, row);
    return record >= 1 ? txt::Text(txt::Channel1 + std::uint32_t(record - 1)) : u"";
}

// In the Events list the Method and Entry rows share record 0, so both show and toggle the same
// flag.
bool Checked(int row, int)
{
    const int record = StreamerListRecord(g_kind, row);
    const std::uint8_t *block = streamer::StateOf(Self());
    return record >= 0 && block && streamer::ColumnExported(block, record);
}

// Of the rows shown, only the App row has no record and so cannot be checked.
bool MayCheck(int row, int) { return StreamerListRecord(g_kind, row) >= 0; }

void ToggleChecked(int row, int cell)
{
    const int record = StreamerListRecord(g_kind, row);
    // The state is asked for writing only when the row has a record, so the App row never touches
    // it.
    std::uint8_t *block = record >= 0 ? streamer::StateForWrite(Self()) : nullptr;
    if (block)
        streamer::SetColumnExported(block, record, !Checked(row, cell));
}

// ---- the Stats key of the export list ----

const char16_t *StatsLabel(const TMenuKey *)
{
    const std::uint8_t *block = streamer::StateOf(Self());
    const bool on = block && (block[streamer::OffsetFlagsA] & streamer::FlagSwitchAfterExport);
    return txt::Text(on ? kStringStatsOn : kStringStats);
}

void StatsAction(const TMenuKey *, int)
{
    // The flag flips on each press. StatsLabel reads it again when the menu is drawn, which is why
    // the repaint is requested below.
    if (std::uint8_t *block = streamer::StateForWrite(Self()))
        block[streamer::OffsetFlagsA] ^= streamer::FlagSwitchAfterExport;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

const TMenuKey kStatsKey{StatsLabel, 0, {}, StatsAction, nullptr};
const TMenuKey *const kExportKeys[4] = {&kStatsKey, nullptr, nullptr, nullptr};

// ---- OK ----

int OverwriteAnswer(Cwindow *, int result, int)
{
    // Finish has left the list open behind the question. Clearing the columns also posts key 5,
    // which brings the list back to its OK, now with columns of equal length. Any other answer
    // changes nothing.
    if (result == 1)
        StreamerClearEventColumns(StreamerCurrentApp());
    return 0;
}

// True: the list closes (the expression list deletes it).
bool Finish(CEQList *list, bool accept)
{
    // A true result hands the list over for deletion, so g_list is cleared before each such
    // return. False leaves the list open for another try, except at the end of the Export case.
    CApp *self = Self();
    if (!accept || !self) {
        g_list = nullptr;
        return true;
    }
    switch (g_kind) {
    case TStreamerList::Export: {
        TStreamerApp *engine = g_streamerApp;
        // Duplicate columns, a failed store or a missing target keep the list open with its
        // choices.
        if (!engine || StreamerExportRange(self, *engine) != TStreamerExport::Done)
            return false;
        const std::uint8_t *block = streamer::StateOf(self);
        g_list = nullptr;
        if (!block || !(block[streamer::OffsetFlagsA] & streamer::FlagSwitchAfterExport))
            return true;
        // The list goes before the target app starts, so that nothing of it
        // is left when the views change.
        delete list;
        // The menu is popped only when one is there, and before the target app starts.
        if (Cmenu *menu = SystemMenu(); menu && menu->Depth())
            menu->PopMenu(true);
        StreamerShowTargetApp(self);
        // False although the export is done: the list has been deleted above, and true would have
        // it deleted a second time.
        return false;
    }
    case TStreamerList::Capture:
        if (!StreamerCheckColumns(self))
            return false;
        g_list = nullptr;
        return true;
    case TStreamerList::Events:
        switch (StreamerCheckEventExport(self)) {
        case TStreamerEventCheck::Accept:
            g_list = nullptr;
            return true;
        // The list stays while the question is shown; OverwriteAnswer carries on from there.
        case TStreamerEventCheck::AskOverwrite:
            ShowMessage(kStringUnequalColumns, nullptr, OverwriteAnswer, true);
            return false;
        case TStreamerEventCheck::Duplicate:
            return false;
        }
    }
    return false;
}

// ---- the descriptions ----

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = Checked};
const TEQListCell kLabelCell{.kind = kCellLabel, .order = 1, .text = RowLabel};

// The keys are the only difference between the choice cells: the Export list adds the Stats key,
// the other two pass null.
TEQListCell ChoiceCell(const TMenuKey *const *keys)
{
    return TEQListCell{.kind = kCellChoice, .selectable = 1, .widthShare = 100, .order = 2, .text = ChoicePrompt,
                       .extraKeys = keys, .setChoice = SetRowChoice, .getChoice = RowChoice,
                       .choicesFn = RowChoices};
}

const TEQListCell kExportChoice = ChoiceCell(kExportKeys);
const TEQListCell kPlainChoice = ChoiceCell(nullptr);
// A copy of kCheckCell, so it must stay below it: objects in one source file are initialised in
// the order they are defined. With the keys on this cell too, Stats is offered on both selectable
// cells.
const TEQListCell kExportCheck = [] {
    TEQListCell c = kCheckCell;
    c.extraKeys = kExportKeys;
    return c;
}();
const TEQListCell *const kExportCells[3] = {&kExportCheck, &kLabelCell, &kExportChoice};
const TEQListCell *const kPlainCells[3] = {&kCheckCell, &kLabelCell, &kPlainChoice};

TEQListDesc Description(TStreamerList kind)
{
    TEQListDesc d;
    d.title = kind == TStreamerList::Export ? kStringExportTitle : kStringCaptureTitle;
    // Every list has the App row and five column rows; Events adds the method row.
    d.rows = kind == TStreamerList::Events ? 7 : 6;
    d.cellsPerLine = 3;
    d.linesPerRow = 1;
    d.toggleCheck = ToggleChecked;
    d.mayCheck = MayCheck;
    d.finish = Finish;
    d.cells = kind == TStreamerList::Export ? kExportCells : kPlainCells;
    return d;
}

const TEQListDesc &DescriptionOf(TStreamerList kind)
{
    // Each description is built once, on first use, and stays for the life of the program, so a
    // list can refer to it.
    static const TEQListDesc kExport = Description(TStreamerList::Export);
    static const TEQListDesc kCapture = Description(TStreamerList::Capture);
    static const TEQListDesc kEvents = Description(TStreamerList::Events);
    return kind == TStreamerList::Export ? kExport : kind == TStreamerList::Capture ? kCapture : kEvents;
}

} // namespace

int StreamerListRecord(TStreamerList kind, int row)
{
    if (row <= 0)
        return -1;
    // In Events, rows 1 and 2 give record 0 and rows 3 to 6 give records 1 to 4. In the other
    // lists, rows 1 to 5 give records 0 to 4, so row 5 is the fourth channel there but the third
    // in Events.
    if (kind == TStreamerList::Events)
        return row <= 2 ? 0 : (row <= 6 ? row - 2 : -1);
    return row <= 5 ? row - 1 : -1;
}

CEQList *StreamerOpenList(TStreamerList kind)
{
    if (!g_desktop || !Self() || !streamer::StateOf(Self()))
        return nullptr;
    // The old list goes first, while g_kind and g_apps still describe it; both are replaced before
    // CreateList, as the new list's callbacks depend on them.
    StreamerCloseList();
    TakeApps();
    g_kind = kind;
    CEQList *list = DescriptionOf(kind).CreateList(true);
    if (!list)
        return nullptr;
    // The App row has no check mark: the cursor starts on its choice.
    list->enabled[0] = 0;
    // Cell 2 is the choice's place in the cell arrays, after check mark and label.
    list->cell = 2;
    list->UpdateSoftKeys();
    g_desktop->SetFocus(list);
    g_list = list;
    return list;
}

CEQList *StreamerOpenedList()
{
    // A list deleted by the expression list's own keys is no longer open.
    if (g_list && (!g_desktop || g_desktop->ChildIndex(g_list) < 0))
        g_list = nullptr;
    return g_list;
}

// Tells something only while StreamerOpenedList returns a list; after closing, the last kind
// remains.
TStreamerList StreamerOpenedListKind() { return g_kind; }

void StreamerCloseList()
{
    // Going through StreamerOpenedList avoids a second delete of a list that has already removed
    // itself.
    CEQList *list = StreamerOpenedList();
    g_list = nullptr;
    delete list;
}
