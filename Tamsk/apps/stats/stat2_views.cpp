/*
 * Runs the Numeric view's data editor and the Stats view laid over it, and hooks these and the
 * app's other views into the view table. The statistics key evaluates and computes the analyses
 * first; the cells of the Stats view then only unpack results held in the app data. The open
 * editor and Stats view are reached through file-level pointers, which is how the soft keys find
 * the view whose mode they switch. The Stats view must be closed before the editor is deleted,
 * because closing it hands the focus back to that editor.
 */
#include "Tamsk/apps/stats/stat2_views.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/stats/stat2_analysis.h"
#include "Tamsk/apps/stats/stat2_fits.h"
#include "Tamsk/apps/stats/stat2_plot.h"
#include "Tamsk/apps/stats/stat2_setup.h"
#include "Tamsk/apps/stats/stat2_symbolic.h"
#include "Tamsk/apps/stats/stat_stats_view.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>
#include <utility>

namespace stat2 {

namespace {

constexpr std::uint32_t kStringStats = 432;
constexpr int kKeyEsc = 4;

// Null while no Stats view is open; the soft keys and CloseStatsView test it before they touch the
// view.
CStat2VarStatsView *g_statsView = nullptr;
CStatEditor *g_editor = nullptr;
// The layout takes the address of a parent pointer, so the pointer needs storage that outlives the
// StatsLayout call.
Cbitmap *g_parent = nullptr;

struct TRowLabels {
    int selector;
    std::uint32_t shortId;
};

// Per mode, the selector and short label of rows 0-5.
constexpr TRowLabels kRows[3][6] = {
    {{17, 793}, {15, 789}, {16, 791}, {13, 785}, {14, 787}, {12, 783}},
    {{0, 771}, {4, 773}, {5, 775}, {1, 795}, {2, 799}, {3, 803}},
    {{6, 777}, {10, 779}, {11, 781}, {7, 797}, {8, 801}, {9, 805}},
};

// Per mode, the long label of rows 0-5, shown for the selected row header.
const char16_t *const kLongLabels[3][6] = {
    {u"Number of items", u"Correlation", u"Coefficient of determination", u"Sample covariance",
     u"Population covariance", u"Sum of X*Y"},
    {u"Mean of X", u"Sum of X", u"Sum of X\u00B2", u"Sample standard deviation of X",
     u"Population standard deviation of X", u"Standard error of sample X"},
    {u"Mean of Y", u"Sum of Y", u"Sum of Y\u00B2", u"Sample standard deviation of Y",
     u"Population standard deviation of Y", u"Standard error of sample Y"},
};

// Cuts the text to room - 1 characters and terminates it: "Mean of X" with room 4 becomes "Mea".
// With no room at all nothing is written, not even the terminator.
void CopyLabel(const char16_t *text, char16_t *buffer, int room)
{
    if (room <= 0)
        return;
    const int n = std::min<int>(static_cast<int>(std::char_traits<char16_t>::length(text)), room - 1);
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
}

TLayout StatsLayout()
{
    // Refreshed for each new view, so that the layout points at the desktop as it is now.
    g_parent = g_desktop;
    return TLayout{&g_parent, 0, 0, 320, 219};
}

CApp *CurrentStat2App()
{
    return CurrentAppNumbered(AppStatistics2Var);
}

// The soft keys of the Stats view: the modes and OK.
const char16_t *ModeLabel(int mode)
{
    const bool shown = g_statsView && g_statsView->Mode() == mode;
    // The second id of a pair is the label while that mode is on screen. With mode 1 shown, the X
    // key uses 1318 and the pair key 1316.
    static constexpr std::uint32_t kIds[3][2] = {{1316, 1315}, {1317, 1318}, {1319, 1320}};
    return UiString(kIds[mode][shown ? 1 : 0]);
}
void SetModeOf(int mode)
{
    if (g_statsView)
        g_statsView->SetMode(mode);
}
// The lambdas capture nothing: each fixes its own mode number and finds the view through
// g_statsView, so a press with no view open changes nothing.
const TMenuKey kPairKey{[](const TMenuKey *) { return ModeLabel(0); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(0); },
                        nullptr};
const TMenuKey kXKey{[](const TMenuKey *) { return ModeLabel(1); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(1); },
                     nullptr};
const TMenuKey kYKey{[](const TMenuKey *) { return ModeLabel(2); }, 0, {}, [](const TMenuKey *, int) { SetModeOf(2); },
                     nullptr};
const TMenuKey kOkKey{nullptr, 6, {}, [](const TMenuKey *, int) { CloseStatsView(); }, nullptr};
const TMenuDef kStatsMenu{{&kPairKey, &kXKey, &kYKey, &BlankMenuKey(), &BlankMenuKey(), &kOkKey}, 0, nullptr};

// The Numeric view's editor and its statistics key.
const char16_t *StatsKeyLabel() { return UiString(kStringStats); }

// Without app data or a desktop no editor is made and g_editor stays null, which LeaveNumericView
// and CloseStatsView both accept.
void EnterNumericView(const TAppViewEntry *)
{
    CApp *app = CurrentStat2App();
    TStat2VarAppData *data = DataForWrite(app);
    if (!data || !g_desktop)
        return;
    // The editor works on the columns the results were computed from, so earlier results stop
    // counting as valid on entry.
    data->SetFlags(0, FlagResultsValid);
    auto *record = new TStatColumns;
    record->columns = data->columns;
    record->key6Label = StatsKeyLabel;
    record->key6Action = OpenStatsView;
    g_editor = new CStatEditor(record, ColumnCount, 4);
    g_editor->SetHelpTopic(274);
    g_desktop->SetFocus(g_editor);
}

void LeaveNumericView(const TAppViewEntry *)
{
    // Comes before the delete because closing the Stats view sets the focus on g_editor, which
    // must still exist then.
    CloseStatsView();
    delete g_editor;
    g_editor = nullptr;
}

} // namespace

// The title's digit is the index plus one, so failing 0 gives "S1 - ". An index out of range, such
// as the -1 that OpenStatsView passes when ComputeAll fails, gives a box without a title.
void ShowAnalysisError(TErrorCode code, int failing)
{
    const char16_t *text = UiString(static_cast<std::uint32_t>(ErrorMessageId(code)));
    if (failing >= 0 && failing < AnalysisCount) {
        const char16_t title[6] = {u'S', static_cast<char16_t>(u'1' + failing), u' ', u'-', u' ', 0};
        CMessageBoxNew2(title, text, nullptr, nullptr, false);
    } else {
        CMessageBoxNew(text, nullptr, nullptr, false);
    }
}

// The base class is constructed before m_rows, so it can take the member's address but must not
// read it yet; the range gets its values in the body.
CStat2VarStatsView::CStat2VarStatsView(TStat2VarAppData *data, std::vector<int> blocks)
    : ABCNumView(StatsLayout(), &m_rows, u"", 0, num_view_flag::kIntegers | num_view_flag::kNoNegative),
      m_data(data), m_blocks(std::move(blocks))
{
    m_rows.Init(static_cast<int>(std::max<std::size_t>(m_blocks.size(), 1)), RealUndefined);
    m_rows.mode = kNumModeComputed;
    // Start 0, step 1 and maximum 5 make the value in the row header the row index itself, which
    // the cell methods use to look up kRows and kLongLabels.
    IntToReal(0, &m_rows.start);
    IntToReal(1, &m_rows.step);
    topValue = m_rows.start;
    minimum = m_rows.start;
    IntToReal(5, &maximum);
    flags |= kFlagNeedsRepaint;
}

CStat2VarStatsView::~CStat2VarStatsView()
{
    m_rows.FreeList();
    // CloseStatsView has already cleared the pointer by now; the test covers a view deleted in
    // another way and leaves a pointer to a different view alone.
    if (g_statsView == this)
        g_statsView = nullptr;
}

const char16_t *CStat2VarStatsView::GetTitle(char16_t *buffer, int room)
{
    CopyLabel(UiString(kStringStats), buffer, room);
    return buffer;
}

void CStat2VarStatsView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    // Columns follow m_blocks, not the analysis numbers: if the only block with data belongs to
    // analysis 2, column 0 is headed "S3". A column out of range falls back to analysis 0.
    const int analysis = i >= 0 && i < static_cast<int>(m_blocks.size())
                             ? m_data->viewResults[static_cast<std::size_t>(m_blocks[static_cast<std::size_t>(i)])].Analysis()
                             : 0;
    const char16_t name[3] = {u'S', static_cast<char16_t>(u'1' + analysis), 0};
    CopyLabel(name, buffer, room);
}

// The slot is one past the selector: row 0 reads slot 18 in the pair mode (selector 17) and slot 1
// in the X mode (selector 0). Rows outside 0-5 are clamped to the nearest end.
int CStat2VarStatsView::SlotOfRow(int row) const { return kRows[m_mode][std::clamp(row, 0, 5)].selector + 1; }

TBcdReal CStat2VarStatsView::GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &)
{
    const double row = RealToDouble(&x);
    // The row is tested as a double before the cast, so 5.5 is refused instead of being truncated
    // to row 5.
    if (i < 0 || i >= static_cast<int>(m_blocks.size()) || row < 0 || row > 5)
        return RealUndefined;
    TBcdReal out{};
    const TStat2Results &block = m_data->viewResults[static_cast<std::size_t>(m_blocks[static_cast<std::size_t>(i)])];
    UnpackCompactReal(block.slots[SlotOfRow(static_cast<int>(row))], &out);
    return out;
}

const char16_t *CStat2VarStatsView::GetSelectedCellText(TNumCell &cell)
{
    // Only a header cell of rows 0-5 takes its text from the table; every other cell gets the base
    // class's text.
    if (cell.column == 0) {
        const double row = RealToDouble(&cell.value);
        if (row >= 0 && row <= 5) {
            CopyLabel(kLongLabels[m_mode][static_cast<int>(row)], cell.text, 72);
            return cell.text;
        }
    }
    return ABCNumView::GetSelectedCellText(cell);
}

const char16_t *CStat2VarStatsView::GetCellText(TNumCell &cell)
{
    if (cell.state & TNumCell::kXColumn) {
        const double row = RealToDouble(&cell.value);
        if (row >= 0 && row <= 5) {
            CopyLabel(UiString(kRows[m_mode][static_cast<int>(row)].shortId), cell.text, 72);
            return cell.text;
        }
    }
    return ABCNumView::GetCellText(cell);
}

void CStat2VarStatsView::SetMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    // A new mode starts again from the first row.
    topValue = m_rows.start;
    flags |= kFlagNeedsRepaint;
    // The soft key labels depend on the current mode, so the menu has to be redrawn along with the
    // view.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

bool CStat2VarStatsView::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    if (key == kKeyOn || key == kKeyEsc) {
        // This deletes the view the method runs on, so no member may be touched between here and
        // the return.
        CloseStatsView();
        return true;
    }
    // Any other key is refused with a flash but still reported as handled.
    FlashForbidden();
    return true;
}

void OpenStatsView()
{
    CApp *app = CurrentStat2App();
    TStat2VarAppData *data = DataForWrite(app);
    if (!data || !g_desktop)
        return;
    // An open Stats view is taken down first, which pops its menu and drops its results before new
    // ones are computed.
    CloseStatsView();
    int failing = -1;
    TErrorCode code = EvaluateAll(*data, &failing);
    if (code == ErrNone || code == ErrInexact) {
        // Evaluation passed, possibly with an inexact result, which counts as success. A later
        // error from ComputeAll is not tied to one analysis, so its box gets no title.
        failing = -1;
        code = ComputeAll(*data, true);
    }
    if (code != ErrNone && code != ErrInexact) {
        ShowAnalysisError(code, failing);
        return;
    }
    std::vector<int> blocks = StatBlocksWithData(*data);
    // Each push is matched by the pop in StatStatsViewClosed. The failure returns lie above this
    // line, so they leave the menu stack as it was.
    PushStatStatsMenu();
    g_statsView = new CStat2VarStatsView(data, std::move(blocks));
    ShowStatStatsView(g_statsView, kStatsMenu);
}

void CloseStatsView()
{
    CStat2VarStatsView *view = g_statsView;
    if (!view)
        return;
    // Cleared before the teardown starts, so that a nested call to CloseStatsView returns at once
    // and the soft keys no longer reach the view.
    g_statsView = nullptr;
    // The view's m_blocks index this list, so nothing between the clear and the delete may ask the
    // view for a cell.
    if (TStat2VarAppData *data = FindData(CurrentStat2App() ? CurrentStat2App()->Descriptor().state : nullptr))
        data->viewResults.clear();
    delete view;
    StatStatsViewClosed(g_editor);
}

CStat2VarStatsView *CurrentStatsView() { return g_statsView; }

void AddDataToBounds(const TStat2VarAppData &data, TBoundingBox &box)
{
    for (int i = AnalysisCount - 1; i >= 0; --i) {
        const TStat2Analysis &a = data.analyses[i];
        if (a.count == 0 || !a.x || !a.y)
            continue;
        // The test comes before the decrement, so the unsigned index works down to 0: a count of 3
        // visits points 2, 1 and 0.
        for (std::uint32_t k = a.count; k-- > 0;)
            box.AddPoint(a.X(k), a.Y(k));
    }
    // Added once after the last point; inside the loop, the box would grow again with each
    // analysis.
    box.AddMargins();
}

} // namespace stat2

// Entries 3 and 5 are not touched here; InstallStatAppClass gives entry 3 the shared setup view.
// Entries 1 and 6 differ only in the kind of plot they open, so they share one leave hook.
void InstallStat2Views(TAppViewEntry *views)
{
    views[0].enter = [](const TAppViewEntry *) { stat2::OpenSymbolicView(); };
    views[0].leave = [](const TAppViewEntry *) { stat2::CloseSymbolicView(); };
    views[1].enter = [](const TAppViewEntry *) { stat2::OpenPlotView(GraphingPlotFull); };
    views[6].enter = [](const TAppViewEntry *) { stat2::OpenPlotView(GraphingPlotDetail); };
    views[1].leave = views[6].leave = LeavePlotView;
    views[7].enter = EnterAutoscalePreset;
    views[4].enter = [](const TAppViewEntry *) { stat2::OpenPlotSetupView(); };
    views[4].leave = LeaveFormView;
    views[2].enter = stat2::EnterNumericView;
    views[2].leave = stat2::LeaveNumericView;
}
