/*
 * Sorts the system's apps into a display array, shows the permitted ones as a grid of icons, and
 * carries out the keys, soft keys and drags made on it. Two numberings are in use: an index into
 * g_display, which holds hidden apps too, and a grid item, which counts visible apps; VisibleAppAt
 * and AppItemIndex convert between them. The grid keeps no data of its own but asks through
 * callbacks that read g_display, so the array has to be rebuilt before the grid is laid out again,
 * as Relayout does. Actions look up their target through SelectedApp when they run, and questions
 * do so again when answered.
 */
#include "Tamsk/home/app_library/app_library_screen.h"

#include "Tamsk/home/catalog_common.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <new>
#include <string>

namespace applib {
namespace {

constexpr std::uint32_t kStringTitle = 128;
constexpr std::uint32_t kStringSave = 120;
constexpr std::uint32_t kStringReset = 122;
constexpr std::uint32_t kStringDelete = 502;
constexpr std::uint32_t kStringSort = 123;
constexpr std::uint32_t kStringSend = 124;
constexpr std::uint32_t kStringStart = 127;
constexpr std::uint32_t kStringNoMemory = 691;
constexpr std::uint32_t kStringInvalidInput = 497;
constexpr std::uint32_t kStringSortTitle = 195, kStringNewName = 503, kStringNameInUse = 1359;
constexpr std::uint32_t kStringResetAsk = 1375, kStringDeleteAsk = 646, kStringDeleteAllAsk = 1322;
constexpr int kGridColumns = 4;
constexpr int kGridRows = 3;
constexpr int kIconSize = 32;
constexpr int kNameSize = 2;
constexpr int kNameLines = 3;
constexpr int kNameUnits = 31;
constexpr int kSortKey = 2;
constexpr int kSendTimeoutMs = 5000;
constexpr int kAppObjectKind = 2;
constexpr int kNameField = 0;

// The pointers are borrowed from the system's app list, and each index is the app's place in that
// list when the array was built. Both go stale when the list changes, until BuildAppDisplayArray
// runs again.
std::vector<TAppDisplayEntry> g_display;
CChoose2 *g_grid = nullptr;
// Taken from the grid when it opens. GridOpen checks it together with the pointer, because a
// pointer that is not null does not prove that the grid still exists.
std::uint64_t g_gridSerial = 0;
// The app the Save form works on. It must be set before the form is initialised, since SaveEvent
// reads the suggested name from it.
CApp *g_saveApp = nullptr;
// The grid item picked up by a long press, or -1. DrawCell marks it with arrows, and GridPointer
// moves it along with the dragged app.
int g_moved = -1;
// Where the finger went down: drag steps carry the movement since then.
int g_pressX = 0, g_pressY = 0;

bool GridOpen() { return g_grid && CChoose2::IsLive(g_grid, g_gridSerial); }

bool ChineseLanguage()
{
    // The setting in the system object decides; CurrentLanguage stands in while there is no system
    // object.
    return (g_system ? int(g_system->settings.language) : CurrentLanguage()) == LanguageChineseSimplified;
}

const TAppDisplayEntry *VisibleEntry(int n)
{
    const int i = VisibleAppAt(n);
    return i >= 0 ? &g_display[std::size_t(i)] : nullptr;
}

// The app moves to the front of the app list, the order array with it.
void MoveToFront(CApp *app)
{
    if (!g_system)
        return;
    // An index of 0 means the app is already in front, and a negative one that it is not in the
    // list; neither needs a move.
    const int index = g_system->AppIndex(app);
    if (index <= 0)
        return;
    // Each app keeps its own position number, so the fixed order on screen does not change. With
    // apps A, B, C and positions 2, 0, 1, moving C gives C, A, B with 1, 2, 0: sorted by position
    // that is still B, C, A.
    const std::uint32_t position = g_system->appOrder[index];
    // Runs from the back, so that each slot is copied onward before it is overwritten.
    for (int k = index; k > 0; --k) {
        g_system->apps[k] = g_system->apps[k - 1];
        g_system->appOrder[k] = g_system->appOrder[k - 1];
    }
    g_system->apps[0] = app;
    g_system->appOrder[0] = position;
}

// The display array and the grid again, with an app selected (null: the
// place that was selected, within the new count).
void Relayout(const CApp *select)
{
    // Comes before the test for an open grid, so the array is current even without one, and before
    // the grid's own layout, which counts and reads the array.
    BuildAppDisplayArray();
    if (!GridOpen())
        return;
    g_grid->Relayout();
    const int item = select ? AppItemIndex(select) : -1;
    const int count = VisibleAppCount();
    // If the last of five apps (item 4) was deleted, the count is 4 and the selection becomes
    // min(4, 3) = 3. An empty grid gives 0, as the upper bound is kept from going below 0.
    g_grid->SetSelection(item >= 0 ? item : std::min(std::max(g_grid->Selection(), 0), std::max(count - 1, 0)));
    g_grid->ScrollGridToSelection();
    g_grid->flags |= kFlagNeedsRepaint;
    // The label of the Reset key depends on the selected app, so the menu is repainted with the
    // grid.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

// ---- grid items ----

const char16_t *NameText(CChoose2 *, int index)
{
    const TAppDisplayEntry *entry = VisibleEntry(index);
    return entry ? entry->app->GetName() : u"";
}

// An icon of the app's own colour with its initial.
void DrawAppIcon(Cwindow *window, int x, int y, const CApp *app, bool dimmed)
{
    static const std::uint16_t kColours[] = {0x01DF, 0x7C00, 0x03E0, 0x0210, 0x4010, 0x7E00,
                                             0x001F, 0x3DEF, 0x0340, 0x6318, 0x2D7F, 0x7D40};
    // The icon is put together off screen, so that transparency and dimming apply to the square
    // and its letter in one step.
    Cbitmap icon(kIconSize, kIconSize);
    // Without pixels the cell merely lacks its icon; DrawCell still writes the name.
    if (!icon.pixels)
        return;
    // The app number picks one of the 12 colours and wraps round: number 14 gives index 2, 0x03E0.
    // Apps with the same number therefore share a colour.
    const std::uint16_t colour = kColours[std::size_t(app->Number()) % (sizeof kColours / sizeof kColours[0])];
    // A square with its corners cut, on the transparent colour.
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            // The corners are blocks of 2 by 2 pixels. Their value 0x8000 is also the transparent
            // colour given to DrawBitmapAt, so no colour in the table may have that value.
            const bool corner = (x < 2 || x >= kIconSize - 2) && (y < 2 || y >= kIconSize - 2);
            icon.Row(y)[x] = corner ? 0x8000 : colour;
        }
    const char16_t *english = AppEnglishName(app->Number());
    const char16_t initial[2] = {english && english[0] ? english[0] : u'?', 0};
    icon.DrawText(initial, 0, 8, TextOptions(kIconSize, 4, 0x7FFF, colour, text_option::kCentre));
    window->DrawBitmapAt(x, y, &icon, 0x8000, 1, dimmed ? 127 : 255);
}

bool DrawCell(const TChooseItem *entry, Cwindow *window, int x, int y, int w, int h, int drawFlags, int row)
{
    const TAppDisplayEntry *shown = VisibleEntry(row);
    if (!shown)
        return false;
    const bool selected = drawFlags & draw_flag::kSelected;
    // The disabled bit comes from CellItem, which sets it from AppDimmed.
    const bool dimmed = entry && entry->IsDisabled();
    const std::uint16_t back = ThemeColour(selected ? kThemeSelection : kThemeBackground);
    window->Rect(x, y, w, h, back, back);
    const int lineHeight = GetFontHeight(kNameSize);
    // Centres the icon in the cell, then raises it by half a text line and 5 pixels to make room
    // for the name. With a cell height of 66 and a line height of 12 the icon starts at y + 33 -
    // 16 - 6 - 5 = y + 6.
    const int iconTop = y + h / 2 - kIconSize / 2 - lineHeight / 2 - 5;
    DrawAppIcon(window, x + (w - kIconSize) / 2, iconTop, shown->app, dimmed);

    std::u16string name = shown->app->GetName();
    // The name is cut before it is wrapped, because the start and length of each wrapped line
    // refer to this shortened string.
    if (name.size() > std::size_t(kNameUnits))
        name.resize(std::size_t(kNameUnits));
    std::vector<TTextLine> lines;
    // The width leaves 2 pixels free on either side, matching the x + 2 at which the lines are
    // drawn; at most kNameLines lines are asked for.
    WrapTextLines(name.c_str(), lines, w - 4, kNameSize, false, false, false, kNameLines);
    const std::uint16_t colour = ThemeColour(dimmed ? kThemeGrey : kThemeText);
    int lineY = iconTop + kIconSize + 1;
    for (const TTextLine &line : lines) {
        const std::u16string part = name.substr(std::size_t(line.start), std::size_t(line.length));
        window->DrawText(part.c_str(), x + 2, lineY, TextOptions(w - 4, kNameSize, colour, back, text_option::kCentre));
        lineY += lineHeight;
    }
    // Four arrows in the corners show which cell is being moved.
    if (row == g_moved) {
        const std::uint64_t mark = TextOptions(12, kNameSize, ThemeColour(kThemeText), back);
        window->DrawText(u"\u2196", x + 1, y + 1, mark);
        window->DrawText(u"\u2197", x + w - 11, y + 1, mark);
        window->DrawText(u"\u2198", x + w - 11, y + h - lineHeight - 1, mark);
        window->DrawText(u"\u2199", x + 1, y + h - lineHeight - 1, mark);
    }
    return true;
}

const TChooseHandlers kCellHandlers = {nullptr, DrawCell, nullptr, nullptr};

const TChooseItem *CellItem(CChoose2 *, int index)
{
    // One item serves all cells and is filled anew on each call, so a returned pointer describes
    // its cell only until the next call.
    static TChooseItem cell;
    const TAppDisplayEntry *shown = VisibleEntry(index);
    if (!shown)
        return nullptr;
    cell = TChooseItem();
    cell.word = ChooseWord(kChooseGridCell, 0, AppDimmed(shown->app) ? choose_word::kDisabled : 0,
                           int(shown->app->Class().helpBase));
    cell.sub.text = NameText;
    cell.handlers = &kCellHandlers;
    return &cell;
}

int GridCount(CChoose2 *, const TChooseItem *) { return VisibleAppCount(); }

const TChooseItem &GridList()
{
    // Built once. It holds callbacks and no apps, so it stays right when the app list, the sort
    // mode or exam mode changes.
    static const TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseGrid, kStringTitle, choose_word::kTitle);
        l.countGetter = GridCount;
        l.getter.item = CellItem;
        l.columns = kGridColumns;
        l.rows = kGridRows;
        return l;
    }();
    return list;
}

// ---- soft keys ----

bool CopiesDisabled() { return IsExamDisabled(ExamFeatureAppCopies); }

// SaveSelectedCopy tests the same condition again, so the label and the action have to change
// together.
const char16_t *SaveLabel(const TMenuKey *) { return CopiesDisabled() ? nullptr : UiString(kStringSave); }
const char16_t *ResetLabel(const TMenuKey *)
{
    // A copy can be deleted, while a built-in app is only reset; with nothing selected the label
    // is Reset.
    const CApp *app = SelectedApp();
    return UiString(app && !app->IsBuiltIn() ? kStringDelete : kStringReset);
}
const char16_t *SendLabel(const TMenuKey *) { return g_system && g_system->CanSend() ? UiString(kStringSend) : nullptr; }

// Save, Reset and Send take their labels from functions, as these depend on the state at the time;
// Sort and Start have a fixed string number instead.
const TMenuKey kSaveKey = {SaveLabel, 0, {}, [](const TMenuKey *, int) { SaveSelectedCopy(); }, nullptr};
const TMenuKey kResetKey = {ResetLabel, 0, {}, [](const TMenuKey *, int) { ResetOrDeleteSelected(); }, nullptr};
const TMenuKey kSortKeyDef = {nullptr, kStringSort, {}, [](const TMenuKey *, int) { OpenSortChoice(); }, nullptr};
const TMenuKey kSendKey = {SendLabel, 0, {}, [](const TMenuKey *, int) { SendSelected(); }, nullptr};
const TMenuKey kStartKey = {nullptr, kStringStart, {}, [](const TMenuKey *, int) { StartSelectedApp(); }, nullptr};
const TMenuDef kGridMenu = {{&kSaveKey, &kResetKey, &kSortKeyDef, &kSendKey, nullptr, &kStartKey}, 0, nullptr};

// ---- keys and pointer of the grid ----

bool IsAppViewKey(int code)
{
    switch (code) {
    case 9: case 51: case 1: case 6: case 11: case 52: case 57: case 62:
        return true;
    default:
        return false;
    }
}

// Returns 0 for what has been dealt with here and the unchanged code for the rest.
int GridEvent(CChoose2 *, int code, std::intptr_t argument)
{
    if (code == kChooseEventChoose) {
        StartSelectedApp();
        return 0;
    }
    if (code != kChooseEventKey)
        return code;
    // The argument holds an event pointer for the key code, which is why the other codes are
    // sorted out first.
    const int key = reinterpret_cast<const TEvent *>(argument)->KeyCode();
    if (IsAppViewKey(key)) {
        // The app becomes current without a view; the key does the rest.
        CApp *app = SelectedApp();
        // The key is swallowed here; passed on, it would act on whichever app was current before.
        if (!app || AppDimmed(app)) {
            FlashForbidden();
            return 0;
        }
        MoveToFront(app);
        if (g_system)
            g_system->StartApp(app, false);
        // The key is handed on after StartApp, so that it meets the newly current app.
        return code;
    }
    switch (key) {
    // Code 70 asks to reset or delete the selected app and 55 to delete all apps, the same meaning
    // DeleteKeyOf gives these codes in the catalogs.
    case 19:
    case 70:
        ResetOrDeleteSelected();
        return 0;
    case 55:
        DeleteAllApps();
        return 0;
    default:
        return code;
    }
}

// The grid item under a point of the grid, -1 when none.
int ItemAt(const CChoose2 *grid, int px, int py)
{
    const TChooseListState *state = grid->State();
    if (!state)
        return -1;
    const int columns = std::max(grid->GridColumns(), 1);
    const int cellWidth = kScreenWidth / columns;
    // With 3 rows a cell is 199 / 3 = 66 pixels high. The max guards against dividing by zero.
    const int cellHeight = 199 / std::max(grid->GridRows(), 1);
    const int top = state->titleHeight + 1;
    if (px < 1 || py < top)
        return -1;
    const int column = (px - 1) / cellWidth;
    // The scroll offset turns a screen position into a position in the whole grid. With cells 66
    // high and a scroll of 66, a point 70 pixels below the top is in row (70 + 66) / 66 = 2; in
    // column 1 of 4 that is item 9.
    const int row = (py - top + state->scroll) / cellHeight;
    const int item = row * columns + column;
    // A point right of the last column would otherwise count as the first cell of the next row,
    // and the count rules out empty cells after the last app.
    return column < columns && item < state->count ? item : -1;
}

bool GridPointer(Cwindow *window, TEvent *event, bool before)
{
    auto *grid = dynamic_cast<CChoose2 *>(window);
    // Dragging changes appOrder, which shows only in the fixed sort mode, so in the other modes
    // the pointer is left to the grid.
    if (!before || !grid || SortMode() != AppSortFixed || !g_system)
        return false;
    switch (event->type) {
    case kEventFingerDown:
        g_pressX = event->x;
        g_pressY = event->y;
        // The press is only noted; false lets the grid handle it as usual.
        return false;
    case kEventLongPress: {
        const int item = ItemAt(grid, event->x, event->y);
        if (item < 0)
            return false;
        grid->SetSelection(item);
        g_moved = item;
        grid->flags |= kFlagNeedsRepaint;
        return true;
    }
    case kEventDrag: {
        if (g_moved < 0)
            return false;
        // The start point plus the whole movement gives the finger's place: pressed at (50, 60)
        // and moved by (80, 0), it is at (130, 60).
        const int item = ItemAt(grid, g_pressX + event->a, g_pressY + event->b);
        if (item >= 0 && item != g_moved) {
            // These entries point into g_display, so they may be used only until the array is
            // rebuilt below.
            const TAppDisplayEntry *from = VisibleEntry(g_moved);
            const TAppDisplayEntry *to = VisibleEntry(item);
            if (from && to) {
                // The two apps trade places in the fixed order.
                std::swap(g_system->appOrder[from->index], g_system->appOrder[to->index]);
                BuildAppDisplayArray();
                // The dragged app now sits at this item, so the next step must start from here.
                // Dragging from item 2 over 3 to 4 makes two swaps in turn.
                g_moved = item;
                grid->SetSelection(item);
                grid->flags |= kFlagNeedsRepaint;
            }
        }
        // The drag is claimed even when no swap took place, as long as an item is held.
        return true;
    }
    case kEventFingerUp:
        if (g_moved < 0)
            return false;
        // Each swap was stored as it happened, so letting go has nothing left to save.
        g_moved = -1;
        grid->flags |= kFlagNeedsRepaint;
        return true;
    default:
        return g_moved >= 0;
    }
}

// ---- questions ----

int ResetAnswered(Cwindow *, int result, int)
{
    CApp *app = SelectedApp();
    if (result != 1 || !app || !g_system)
        return result;
    g_system->DeleteApp(app);
    // Null keeps the same place selected, since the app itself may be gone by now.
    Relayout(nullptr);
    return result;
}

int DeleteAllAnswered(Cwindow *, int result, int)
{
    if (result != 1 || !g_system)
        return result;
    // Goes backwards, so that removing an app does not shift those still to be visited.
    for (int i = int(g_system->settings.appCount) - 1; i >= 0; --i) {
        // The count is read afresh on each pass, as DeleteApp may have shortened the list.
        if (i >= int(g_system->settings.appCount))
            continue;
        CApp *app = g_system->apps[i];
        if (app->IsBuiltIn())
            app->Reset();
        else
            g_system->DeleteApp(app);
    }
    Relayout(nullptr);
    return result;
}

// ---- sort choice ----

const char16_t *SortTitle(CChoose2 *, int) { return UiString(kStringSortTitle); }

const char16_t *SortItemText(CChoose2 *, int index)
{
    // "Chronologically", "Alphabetically", "Fixed".
    static const std::uint32_t kAll[] = {193, 192, 194};
    static const std::uint32_t kChinese[] = {193, 194};
    if (ChineseLanguage())
        return index >= 0 && index < 2 ? UiString(kChinese[index]) : u"";
    return index >= 0 && index < 3 ? UiString(kAll[index]) : u"";
}

// The number of rows must agree with the two tables in SortItemText and with the limit in
// ChooseSortItem.
int SortCount(CChoose2 *, const TChooseItem *) { return ChineseLanguage() ? 2 : 3; }

const TChooseItem *SortEntry(CChoose2 *box, int index)
{
    static const TChooseItem entry = catalog::TextEntryItem(SortItemText);
    return index >= 0 && index < SortCount(box, nullptr) ? &entry : nullptr;
}

const TChooseItem &SortList()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, 0, choose_word::kTitle);
        l.ownText = SortTitle;
        l.countGetter = SortCount;
        l.getter.item = SortEntry;
        return l;
    }();
    return list;
}

int SortChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    // The row is read before the box closes, as the box may not be used afterwards.
    const int row = box->Selection();
    box->CloseWithParents();
    ChooseSortItem(row);
    return 0;
}

// ---- the Save form ----

void ShowInvalidInput(void *) { ShowMessage(kStringInvalidInput, nullptr, nullptr, false); }

const char16_t *SaveTitle(Cdialog *, std::uint32_t, char16_t *, int) { return UiString(kStringNewName); }

int SaveEvent(Cdialog *form, int code, void *value, int field)
{
    if ((code == kDialogInit || code == kDialogReset) && g_saveApp) {
        form->SetFieldText(kNameField, g_saveApp->GetName());
        return 0;
    }
    // A change of a field is reported with 0x200 added to its number.
    if (code == kDialogChanged && field == 0x200 + kNameField) {
        const auto *text = static_cast<const char16_t *>(value);
        if (!text || !IsValidName(text)) {
            form->SetFieldText(kNameField, u"");
            if (g_system) {
                // The message is left to the system object to show later, not opened from inside
                // the form's own event.
                g_system->deferredAction = ShowInvalidInput;
                g_system->deferredArgument = nullptr;
            }
        }
    }
    return 0;
}

// Cancelling returns true without saving; a failed save shows a message and returns false.
bool CloseSave(Cdialog *form, bool accepted)
{
    if (!accepted || !g_system)
        return true;
    CApp *app = g_saveApp;
    const char16_t *name = form->GetFieldText(kNameField);
    // The order of the tests matters: the app must still be in the list and there must be a name
    // before SaveAs, which does the work, is reached.
    if (!app || g_system->AppIndex(app) < 0 || !name || !app->SaveAs(name, g_system->AppIndex(app), 0)) {
        CMessageBoxNew(UiString(kStringNameInUse), WarningIcon(), nullptr, false);
        return false;
    }
    g_saveApp = nullptr;
    // Brings the grid up to date with the changed app list before the app is started.
    Relayout(app);
    g_system->StartApp(app, false);
    return true;
}

const TDialogPage &SavePage()
{
    static const TDialogPage page = [] {
        TDialogPage p = form_fields::AppNamePage(CloseSave, SaveTitle);
        p.event = SaveEvent;
        return p;
    }();
    return page;
}

} // namespace

// ---- display array ----

bool AppVisible(const CApp *app) { return AppAllowedInExam(app); }

bool AppDimmed(const CApp *app) { return app && app->Number() == DeziZezavureApp && g_system && g_system->linkMode == 1; }

int SortMode()
{
    const int mode = g_system ? int(g_system->settings.homeFlags & HomeFlagLibrarySortMask) : 0;
    // The mask can also yield 3, which counts as fixed. In Chinese, alphabetical is read as fixed
    // while the stored setting stays as it is, so it applies again after a change of language.
    return mode == AppSortAlphabetical && ChineseLanguage() ? AppSortFixed : mode > 2 ? AppSortFixed : mode;
}

void BuildAppDisplayArray()
{
    g_display.clear();
    if (!g_system)
        return;
    // The index is noted before sorting, because the fixed order looks up appOrder by place in the
    // app list.
    for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i)
        g_display.push_back({g_system->apps[i], int(i)});
    const int mode = SortMode();
    // Chronological order needs no sort: MoveToFront already keeps the most recently started app
    // first. The stable sorts leave apps with equal keys in list order.
    if (mode == AppSortFixed)
        std::stable_sort(g_display.begin(), g_display.end(), [](const TAppDisplayEntry &a, const TAppDisplayEntry &b) {
            return g_system->appOrder[a.index] < g_system->appOrder[b.index];
        });
    else if (mode == AppSortAlphabetical)
        std::stable_sort(g_display.begin(), g_display.end(), [](const TAppDisplayEntry &a, const TAppDisplayEntry &b) {
            return CompareTextNoCase(a.app->GetName(), b.app->GetName()) < 0;
        });
}

const std::vector<TAppDisplayEntry> &AppDisplayArray() { return g_display; }

int VisibleAppAt(int n)
{
    if (n < 0)
        return -1;
    // n counts down on visible apps alone, as the && skips the decrement for hidden ones. With A
    // hidden and B and C visible, n = 1 passes over A, drops to 0 at B and matches at C, index 2.
    for (std::size_t i = 0; i < g_display.size(); ++i)
        if (AppVisible(g_display[i].app) && n-- == 0)
            return int(i);
    return -1;
}

int VisibleAppCount()
{
    int n = 0;
    for (const TAppDisplayEntry &entry : g_display)
        n += AppVisible(entry.app) ? 1 : 0;
    return n;
}

// The reverse of VisibleAppAt for an app: with A hidden, C in A, B, C is item 1, and A itself
// gives -1.
int AppItemIndex(const CApp *app)
{
    int n = 0;
    for (const TAppDisplayEntry &entry : g_display) {
        if (!AppVisible(entry.app))
            continue;
        if (entry.app == app)
            return n;
        ++n;
    }
    return -1;
}

CChoose2 *AppLibraryGrid() { return GridOpen() ? g_grid : nullptr; }

// Null without a live grid or when the selection matches no visible app, so callers have to test
// the result.
CApp *SelectedApp()
{
    if (!GridOpen())
        return nullptr;
    const TAppDisplayEntry *entry = VisibleEntry(g_grid->Selection());
    return entry ? entry->app : nullptr;
}

int MovedItem() { return g_moved; }

// ---- the view ----

void OpenAppLibrary(const TAppViewEntry *)
{
    g_display.clear();
    g_moved = -1;
    BuildAppDisplayArray();
    if (!g_desktop || !g_system)
        return;
    // A current app that exam mode hides has no item; the first one is selected instead.
    const int selection = std::max(AppItemIndex(g_system->currentApp), 0);
    g_grid = NewChooseBox<CChoose2FullscreenGrid>(g_desktop, &GridList(), GridEvent, selection, nullptr,
                                                  std::uint32_t(choose_flag::kOwnMenu | choose_flag::kPersistent));
    if (!g_grid)
        return;
    // GridOpen relies on this serial, so it is stored straight after the grid is created.
    g_gridSerial = g_grid->Serial();
    g_grid->pointerHook = GridPointer;
    SetSystemMenu(&kGridMenu);
    // With no visible app the grid is taken down again at once, and the pointer cleared with it.
    if (VisibleAppCount() == 0) {
        FlashForbidden();
        delete g_grid;
        g_grid = nullptr;
    }
}

void CloseAppLibrary(const TAppViewEntry *)
{
    g_display.clear();
    g_moved = -1;
    if (CCommandLine *line = SystemCommandLine())
        line->keyHook = nullptr;
    if (g_desktop) {
        Cwindow *focus = g_desktop->Focus();
        // When the command line has the focus, the window that had it before is the one
        // considered.
        if (auto *line = dynamic_cast<CCommandLine *>(focus))
            focus = line->previousFocus;
        // With the grid open, the delete below reaches the grid either way: as the focus, or as
        // the fallback once another focus is set to null.
        if (GridOpen() && focus != g_grid)
            focus = nullptr;
        delete (focus ? focus : (GridOpen() ? g_grid : nullptr));
    }
    g_grid = nullptr;
}

TAppViewEntry AppLibraryViewEntry()
{
    TAppViewEntry entry;
    entry.enter = OpenAppLibrary;
    entry.leave = CloseAppLibrary;
    entry.getState = MenuViewGetState;
    entry.setState = MenuViewSetState;
    entry.app = -1;
    entry.view = SystemViewAppLibrary;
    entry.nameId = kStringTitle;
    return entry;
}

void InstallAppLibrary() { InstallSystemView(SystemViewAppLibrary, AppLibraryViewEntry()); }

// ---- actions ----

void StartSelectedApp()
{
    CApp *app = SelectedApp();
    if (!app || AppDimmed(app) || !g_system) {
        FlashForbidden();
        return;
    }
    // The order matters: the app goes to the front of the list before StartApp runs. Here it is
    // started with its view, while GridEvent passes false.
    MoveToFront(app);
    g_system->StartApp(app, true);
}

// Only asks the question; ResetAnswered does the work after a confirmation.
void ResetOrDeleteSelected()
{
    const CApp *app = SelectedApp();
    if (!app) {
        FlashForbidden();
        return;
    }
    CMessageBoxNew(UiString(app->IsBuiltIn() ? kStringResetAsk : kStringDeleteAsk), QuestionIcon(), ResetAnswered, true);
}

void DeleteAllApps()
{
    CMessageBoxNew(UiString(kStringDeleteAllAsk), QuestionIcon(), DeleteAllAnswered, true);
}

void OpenSortChoice()
{
    const int mode = SortMode();
    // Turns a mode into its row: fixed 0 to 2, chronological 1 to 0, alphabetical 2 to 1. In
    // Chinese the list has two rows, so fixed is limited to row 1.
    int item = (mode + 2) % 3;
    if (ChineseLanguage())
        item = std::min(item, 1);
    OpenChooseBox(&SortList(), kSortKey, SortChosen, item, nullptr, 0);
}

void ChooseSortItem(int a)
{
    if (!g_system || a < 0 || a >= (ChineseLanguage() ? 2 : 3))
        return;
    // The inverse of the step in OpenSortChoice: rows 0, 1, 2 give modes 1, 2, 0. In Chinese row 1
    // would give alphabetical, so it is turned into fixed.
    int mode = (a + 1) % 3;
    if (ChineseLanguage() && mode == AppSortAlphabetical)
        mode = AppSortFixed;
    // The app is remembered before the mode changes, because its item number may differ after the
    // sort.
    const CApp *selected = SelectedApp();
    g_system->settings.homeFlags = (g_system->settings.homeFlags & ~std::uint32_t(HomeFlagLibrarySortMask)) |
                                   std::uint32_t(mode);
    Relayout(selected);
}

void SaveSelectedCopy()
{
    if (CopiesDisabled() || !g_system) {
        FlashForbidden();
        return;
    }
    if (g_system->GetFreeMemory() == 0) {
        ShowMessage(kStringNoMemory, nullptr, nullptr, false);
        return;
    }
    g_saveApp = SelectedApp();
    if (!g_saveApp) {
        FlashForbidden();
        return;
    }
    // If there is no memory for the form, nothing further happens.
    if (auto *form = new (std::nothrow) Cdialog(&SavePage(), 0))
        form->InitAllPages(kDialogInit);
}

void SendSelected()
{
    const CApp *app = SelectedApp();
    if (!app || !g_system || !g_system->CanSend()) {
        FlashForbidden();
        return;
    }
    // As the catalogs do: no send without a cable, and the link is busy for
    // as long as the send lasts.
    if (!CheckUSBConnection())
        return;
    // No return may come between the two SetLinkBusy calls, or the link would stay marked busy;
    // the tests that can fail therefore come first.
    SetLinkBusy(true);
    LinkSendObject(app->Name(), kAppObjectKind, kSendTimeoutMs, 0, false);
    SetLinkBusy(false);
}

} // namespace applib
