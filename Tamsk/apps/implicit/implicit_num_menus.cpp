/*
 * Supplies the six soft keys of the Num views and the lists that the trace key opens. Each key
 * callback looks up the current view anew and picks its label, drawing and action from the view's
 * class and code, so one menu serves all the tables. The tracing list leads to the Off table, to
 * the edge list or to the point list; a final choice ends in SetAutoNumCode, except that
 * intersections go through their form first. The three lists share one template pair, driven by
 * small descriptors.
 */
#include "Tamsk/apps/implicit/implicit_num_menus.h"

#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_num_form.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/menu_drawing.h"

#include <algorithm>
#include <iterator>

namespace implicitapp {

namespace {

constexpr std::uint32_t kStringZoomKey = 244, kStringSizeKey = 313, kStringColumnKey = 2412, kStringEditKey = 13,
                        kStringInsKey = 431, kStringSortKey = 123, kStringTrace = 246, kStringTraceOn = 247,
                        kStringDefn = 250, kStringDefnOn = 251, kStringDefnShown = 2430;
constexpr std::uint32_t kStringOff = 1935;
constexpr int kTraceKey = 1;

// Shared by the edge and point lists: each row's text overwrites the one before, so it must be
// used before the next row is asked for.
char16_t g_rowText[48];
char16_t g_defnLabel[16];

const char16_t *Text(std::uint32_t id)
{
    const char16_t *text = GetStringById(id);
    return text ? text : u"";
}

ABCImpNumView *View() { return CurrentImpNumView(); }
// The class decides here, not the code, which is why the key callbacks test IsList before or along
// with the code's kind.
bool IsList(ABCImpNumView *view) { return dynamic_cast<CBYONumView *>(view) != nullptr; }
TNumTableKind KindOf(ABCImpNumView *view) { return NumTableKindOf(view->code); }
// Intercepts, intersections, extrema and inflections are what remains after the list, Off and
// Boundary tables are ruled out.
bool IsStack(ABCImpNumView *view)
{
    const TNumTableKind kind = KindOf(view);
    return !IsList(view) && kind != NumTableOff && kind != NumTableBoundary;
}

void OpenKind(ABCImpNumView *view, int kind, int softKey)
{
    TNumMenuCommand::Open(view->GetMenuCommand(kind), view, softKey);
}

// ---- the keys ---------------------------------------------------------------------------

// Key 1: Edit (BuildYourOwn), Zoom (Off and Boundary), none (the stack tables).
const char16_t *FirstLabel(const TMenuKey *)
{
    ABCImpNumView *view = View();
    if (!view || IsStack(view))
        return u"";
    return Text(IsList(view) ? kStringEditKey : kStringZoomKey);
}
// If EditListRow fails on a list view, neither branch applies and the key flashes as forbidden.
void FirstPress(const TMenuKey *, int index)
{
    ABCImpNumView *view = View();
    if (view && IsList(view) && view->EditListRow())
        return;
    if (view && !IsList(view) && !IsStack(view)) {
        OpenKind(view, kNumMenuZoom, index);
        return;
    }
    FlashForbidden();
}
bool FirstDraw(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int height)
{
    // Only the Zoom form of the key opens a menu, so only then is it drawn as a chooser; Edit is a
    // plain action.
    ABCImpNumView *view = View();
    return view && !IsList(view) && !IsStack(view) && DrawChooserKey(key, index, window, x, y, width, height);
}

// Key 2: Ins (BuildYourOwn), else the trace key while a relation is checked.
bool HasTraceKey(ABCImpNumView *view) { return view && !IsList(view) && view->relationCount > 0; }
const char16_t *SecondLabel(const TMenuKey *)
{
    ABCImpNumView *view = View();
    if (view && IsList(view))
        return Text(kStringInsKey);
    if (!HasTraceKey(view))
        return u"";
    return Text(view->code == PoiCodeOff ? kStringTrace : kStringTraceOn);
}
void SecondPress(const TMenuKey *, int)
{
    ABCImpNumView *view = View();
    if (view && IsList(view) && view->InsertRow())
        return;
    // A list that could not be opened counts as a refused press and reaches the flash below.
    if (HasTraceKey(view) && OpenTracingList())
        return;
    FlashForbidden();
}
bool SecondDraw(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int height)
{
    return HasTraceKey(View()) && DrawChooserKey(key, index, window, x, y, width, height);
}

// Key 3: Sort (BuildYourOwn); the Boundary table's switch between listing by
// X ("Y" shown) and by Y ("X" shown).
const char16_t *ThirdLabel(const TMenuKey *)
{
    ABCImpNumView *view = View();
    if (view && IsList(view))
        return Text(kStringSortKey);
    if (view && KindOf(view) == NumTableBoundary)
        return EdgeListsByX(view->code) ? u"Y" : u"X";
    return u"";
}
void ThirdPress(const TMenuKey *, int index)
{
    ABCImpNumView *view = View();
    if (view && IsList(view)) {
        OpenKind(view, kNumMenuSort, index);
        return;
    }
    if (view && KindOf(view) == NumTableBoundary) {
        // The relation index is kept while the direction flips: 1026 becomes 1042, and the next
        // press gives 1026 again.
        const int k = view->code & 15;
        SetAutoNumCode(TPoiCode((EdgeListsByX(view->code) ? EdgeByYCode : EdgeByXCode) + k));
        return;
    }
    FlashForbidden();
}
bool ThirdDraw(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int height)
{
    ABCImpNumView *view = View();
    return view && IsList(view) && DrawChooserKey(key, index, window, x, y, width, height);
}

void SizePress(const TMenuKey *, int index)
{
    if (ABCImpNumView *view = View())
        OpenKind(view, kNumMenuSize, index);
    else
        FlashForbidden();
}

// Key 5: off, then each relation of the current column in turn, then off.
const char16_t *DefnLabel(const TMenuKey *)
{
    ABCImpNumView *view = View();
    if (!view || !(view->flags & num_view_flag::kDefinitions))
        return Text(kStringDefn);
    // The info word holds the count in bits 0 and 1 and four bits for each relation after that.
    // For relations 1 and 3 it is 2 + (1 << 2) + (3 << 6) = 198; with shown = 1, 198 >> 6 leaves
    // 3.
    const std::uint32_t info = view->GetDefnInfo();
    const int count = int(info & 3);
    if (count == 0)
        return Text(kStringDefnOn);
    // defnIndex may come from a column with more relations, so it is held within the present
    // count.
    const int shown = std::clamp(view->defnIndex, 0, count - 1);
    const int k = int((info >> (2 + 4 * shown)) & 15);
    char16_t name[3] = {};
    // An index past the checked relations leaves the name empty instead of reading beyond them.
    if (k < view->relationCount)
        RowName(view->relationRow[k], name);
    // Superscript one and two tell which of the column's relations is shown.
    static const char16_t kPositionMarks[2] = {u'\u00B9', u'\u00B2'};
    const char16_t mark[2] = {kPositionMarks[shown & 1], 0};
    TTextBuilder out(g_defnLabel, int(std::size(g_defnLabel)) - 1);
    for (const char16_t *text = Text(kStringDefnShown); *text; ++text) {
        if (*text == u'\u25C7') {
            out.AppendText(name);
            out.AppendText(mark);
        } else {
            out.Append(text, 1);
        }
    }
    *out.cursor = 0;
    return g_defnLabel;
}
void DefnPress(const TMenuKey *, int)
{
    ABCImpNumView *view = View();
    if (!view) {
        FlashForbidden();
        return;
    }
    // With two relations the presses go: on at index 0, index 1, off. With one or none, the second
    // press already turns the definitions off, because the raised index reaches the count.
    const int count = int(view->GetDefnInfo() & 3);
    if (!(view->flags & num_view_flag::kDefinitions)) {
        view->flags |= num_view_flag::kDefinitions;
        view->defnIndex = 0;
    } else if (++view->defnIndex >= count) {
        view->flags &= ~num_view_flag::kDefinitions;
        view->defnIndex = 0;
    }
    // Both the key label and the help line depend on the flag and index just changed.
    view->flags |= kFlagNeedsRepaint;
}

// Key 6: Column, none in the Intersections table.
const char16_t *SixthLabel(const TMenuKey *)
{
    // The label stays Column when no view is open, but a press then only flashes.
    ABCImpNumView *view = View();
    return view && !IsList(view) && KindOf(view) == NumTableIntersections ? u"" : Text(kStringColumnKey);
}
void SixthPress(const TMenuKey *, int index)
{
    ABCImpNumView *view = View();
    if (view && (IsList(view) || KindOf(view) != NumTableIntersections))
        OpenKind(view, kNumMenuColumn, index);
    else
        FlashForbidden();
}
bool SixthDraw(const TMenuKey *key, int index, Cwindow *window, int x, int y, int width, int height)
{
    ABCImpNumView *view = View();
    return view && (IsList(view) || KindOf(view) != NumTableIntersections) &&
           DrawChooserKey(key, index, window, x, y, width, height);
}

const TMenuKey kFirstKey{FirstLabel, 0, {}, FirstPress, FirstDraw};
const TMenuKey kSecondKey{SecondLabel, 0, {}, SecondPress, SecondDraw};
const TMenuKey kThirdKey{ThirdLabel, 0, {}, ThirdPress, ThirdDraw};
const TMenuKey kSizeKey{nullptr, kStringSizeKey, {}, SizePress, DrawChooserKey};
const TMenuKey kDefnKey{DefnLabel, 0, {}, DefnPress, nullptr};
const TMenuKey kSixthKey{SixthLabel, 0, {}, SixthPress, SixthDraw};

// ---- the lists -----------------------------------------------------------------------------

int Relations()
{
    ABCImpNumView *view = View();
    return view ? view->relationCount : 0;
}

const char16_t *TracingText(CChoose2 *, int index)
{
    static const std::uint32_t kIds[3] = {kStringOff, StringEdgeTitle, StringPoiTitle};
    return Text(kIds[std::clamp(index, 0, 2)]);
}
int TracingCount(CChoose2 *, const TChooseItem *) { return 3; }

const char16_t *EdgeText(CChoose2 *, int index)
{
    g_rowText[0] = 0;
    ABCImpNumView *view = View();
    if (view && index >= 0 && index < view->relationCount)
        RowName(view->relationRow[index], g_rowText);
    return g_rowText;
}
int EdgeCount(CChoose2 *, const TChooseItem *) { return Relations(); }

const char16_t *PoiText(CChoose2 *, int index)
{
    const int n = Relations();
    // The intersections item has a fixed text, since its two relations are chosen later in the
    // form.
    if (PoiKind(PoiCodeForItem(n, index)) == PoiIntersections)
        return Text(StringIntersectionsOf);
    g_rowText[0] = 0;
    TTextBuilder out(g_rowText, int(std::size(g_rowText)) - 1);
    PoiItemText(n, index, u"", out);
    *out.cursor = 0;
    return g_rowText;
}
int PoiCount(CChoose2 *, const TChooseItem *) { return PoiItemCount(Relations()); }

// Gives one static row for each text function. The same row serves every index, as the callback
// receives the index and supplies the text.
template <TChooseTextFn RowText>
const TChooseItem *Row(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(RowText);
    return &row;
}

// The chosen row of the open list, after closing it; -1 for other events.
int TakeChoice(CChoose2 *box, int code)
{
    // Reads the selection before closing the box. Closing with the parents takes the whole chain
    // of lists down, so the caller can open the next list or change the table afterwards.
    if (code != kChooseEventChoose)
        return -1;
    const int row = box->Selection();
    box->CloseWithParents();
    return row == kNoSelection ? -1 : row;
}

// The row each list opens on, and what choosing a row does.
int TracingRow(ABCImpNumView *view)
{
    const int kind = KindOf(view);
    // Rows 0, 1 and 2 stand for Off, Boundary and the point tables, in the order of TracingText
    // and ApplyTracing.
    return kind == NumTableOff ? 0 : kind == NumTableBoundary ? 1 : 2;
}

int EdgeRow(ABCImpNumView *view) { return KindOf(view) == NumTableBoundary ? int(view->code & 15) : 0; }

int PoiRow(ABCImpNumView *view)
{
    const int n = view->relationCount;
    // Falls back to the first row when the present code has no item in the list for this many
    // relations.
    const int item = PoiItemForCode(n, view->code >> 8);
    return item < PoiItemCount(n) ? item : 0;
}

void ApplyTracing(ABCImpNumView *view, int row)
{
    // With a single relation there is nothing to pick, so the edge row goes straight to
    // EdgeByYCode, which is relation 0 listed by Y.
    if (row == 0)
        SetAutoNumCode(PoiCodeOff);
    else if (row == 1 && view->relationCount == 1)
        SetAutoNumCode(EdgeByYCode);
    else if (row == 1)
        OpenEdgeList();
    else
        OpenPoiList();
}

// The present code is passed along so that a table listed by X stays so when another relation is
// chosen.
void ApplyEdge(ABCImpNumView *view, int row) { SetAutoNumCode(EdgeCodeFor(view->code, row)); }

void ApplyPoi(ABCImpNumView *view, int row)
{
    const TPoiCode chosen = PoiCodeForItem(view->relationCount, row);
    // 0xFFFF means that the row has no code, and the table is left as it is.
    if (chosen == 0xFFFF)
        return;
    // The list has already closed by now; the table changes only when the form is accepted.
    if (PoiKind(chosen) == PoiIntersections) {
        if (!OpenIntersectionsForm())
            FlashForbidden();
        return;
    }
    SetAutoNumCode(chosen);
}

CChoose2 *OpenList(const TChooseItem &list, CChoose2::TCallback callback, int selection)
{
    // Without a desktop or a Num view there is nothing to open over, and null lets SecondPress
    // flash.
    if (!g_desktop || !View())
        return nullptr;
    return NewChooseBox<CChoose2MenuSelection>(g_desktop, &list, callback, kTraceKey, selection, nullptr, 0u);
}

// A list the trace key opens: its title and rows, what choosing a row does,
// and the row it opens on over a view.
struct TTraceList {
    std::uint32_t title;
    TChooseItemFn row;
    TChooseCountFn count;
    void (*apply)(ABCImpNumView *view, int row);
    int (*selection)(ABCImpNumView *view);
};

// The list's event callback. A choose event is always answered with 0, even when no row was
// selected or the view is gone; other events pass through unchanged.
template <const TTraceList &Desc>
int TraceListChosen(CChoose2 *box, int code, std::intptr_t)
{
    const int row = TakeChoice(box, code);
    // Looked up after the box has closed, so that apply works on the view that is current then.
    ABCImpNumView *view = View();
    if (row < 0 || !view)
        return code == kChooseEventChoose ? 0 : code;
    Desc.apply(view, row);
    return 0;
}

// Each descriptor gets its own instance and so its own static list, which outlives the box that
// points at it.
template <const TTraceList &Desc>
CChoose2 *OpenTraceList()
{
    static const TChooseItem list =
        CallbackList(ChooseWord(kChooseList, Desc.title, choose_word::kTitle), Desc.row, Desc.count);
    ABCImpNumView *view = View();
    if (!view)
        return nullptr;
    // The start row is taken from the view's present code, so the list opens on what is being
    // shown.
    return OpenList(list, TraceListChosen<Desc>, Desc.selection(view));
}

constexpr TTraceList kTracingList = {StringTracingTitle, Row<TracingText>, TracingCount, ApplyTracing, TracingRow};
constexpr TTraceList kEdgeList = {StringEdgeTitle, Row<EdgeText>, EdgeCount, ApplyEdge, EdgeRow};
constexpr TTraceList kPoiList = {StringPoiTitleLong, Row<PoiText>, PoiCount, ApplyPoi, PoiRow};

} // namespace

const TMenuDef &ImpNumMenu()
{
    // Static, as SetSystemMenu is handed its address and the menu must stay in place after the
    // call.
    static const TMenuDef menu = {{&kFirstKey, &kSecondKey, &kThirdKey, &kSizeKey, &kDefnKey, &kSixthKey}, 0, nullptr};
    return menu;
}

void InstallImpNumMenu() { SetSystemMenu(&ImpNumMenu()); }

TPoiCode EdgeCodeFor(TPoiCode current, int k)
{
    // With current 1025 and k = 3 the result is 1027; a code outside 1024 to 1033 gives 1043.
    // Holding k within 0 to 9 keeps the result in the ten codes of its direction.
    return TPoiCode((EdgeListsByX(current) ? EdgeByXCode : EdgeByYCode) + std::clamp(k, 0, 9));
}

CChoose2 *OpenTracingList() { return OpenTraceList<kTracingList>(); }

CChoose2 *OpenEdgeList() { return OpenTraceList<kEdgeList>(); }

CChoose2 *OpenPoiList() { return OpenTraceList<kPoiList>(); }

} // namespace implicitapp
