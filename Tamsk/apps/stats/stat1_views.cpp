/*
 * Runs the Numeric view's column editor and the results view that its sixth key opens.
 * OpenStatsView evaluates the expressions, computes the statistics and gives the view a list of
 * indices into viewResults, through which it fetches headers and cells until CloseStatsView clears
 * them. At most one editor and one results view are tracked at a time, in file-level pointers that
 * the enter, leave, open and close functions share. InstallStat1Views connects these and the
 * symbolic, plot and setup views to the app's view table.
 */
#include "Tamsk/apps/stats/stat1_views.h"

#include "Tamsk/apps/stats/stat1_analysis.h"
#include "Tamsk/apps/stats/stat1_compute.h"
#include "Tamsk/apps/stats/stat1_plot.h"
#include "Tamsk/apps/stats/stat1_setup.h"
#include "Tamsk/apps/stats/stat1_symbolic.h"
#include "Tamsk/apps/stats/stat_stats_view.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>
#include <utility>

namespace stat1 {

namespace {

constexpr std::uint32_t kStringStats = 432;
constexpr int kRowCount = 12;
constexpr int kKeyPassed = 60;

CStat1VarStatsView *g_statsView = nullptr;
CStatEditor *g_editor = nullptr;
Cbitmap *g_parent = nullptr;

// A row of the results view: the statistic's selector, one less than its results slot, and the
// string id of its label.
struct TRowLabels {
    int selector;
    std::uint32_t shortId;
};

// Display order, which differs from slot order: row 0 has selector 11 and so reads slot 12, the
// item count, while row 8 has selector 0 and reads slot 1, the mean.
constexpr TRowLabels kRows[kRowCount] = {{11, 793}, {6, 807}, {7, 809}, {8, 811}, {9, 813}, {10, 815},
                                         {4, 773},  {5, 775}, {0, 771}, {1, 795}, {2, 799}, {3, 803}};

// room includes the terminator: with room 3 a longer text is cut to two characters. A room of 0 or
// less leaves the buffer untouched.
void CopyLabel(const char16_t *text, char16_t *buffer, int room)
{
    if (room <= 0)
        return;
    const int n = std::min<int>(static_cast<int>(std::char_traits<char16_t>::length(text)), room - 1);
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
}

// The layout holds the address of g_parent, so the pointer has to be static, and it is refreshed
// here from the current desktop.
TLayout StatsLayout()
{
    g_parent = g_desktop;
    return TLayout{&g_parent, 0, 0, 320, 219};
}

CApp *CurrentStat1App()
{
    return CurrentAppNumbered(AppStatistics1Var);
}

const TMenuKey kOkKey{nullptr, 6, {}, [](const TMenuKey *, int) { CloseStatsView(); }, nullptr};
const TMenuDef kStatsMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kOkKey},
                          0,
                          nullptr};

const char16_t *StatsKeyLabel() { return UiString(kStringStats); }

void EnterNumericView(const TAppViewEntry *)
{
    TStat1VarAppData *data = DataForWrite(CurrentStat1App());
    if (!data || !g_desktop)
        return;
    // The editor below works on the live columns, so results computed earlier can no longer be
    // relied on to match them.
    data->SetFlags(0, FlagResultsValid);
    auto *record = new TStatColumns;
    record->columns = data->columns;
    record->letterFlag = 1;
    record->key6Label = StatsKeyLabel;
    record->key6Action = OpenStatsView;
    g_editor = new CStatEditor(record, ColumnCount, 4);
    g_editor->SetHelpTopic(242);
    g_desktop->SetFocus(g_editor);
}

void LeaveNumericView(const TAppViewEntry *)
{
    // Has to come before the delete, because closing the results view passes g_editor on to
    // StatStatsViewClosed.
    CloseStatsView();
    delete g_editor;
    g_editor = nullptr;
}

} // namespace

// The base receives the address of m_rows before that member is constructed, so the rows can only
// be set up in the body.
CStat1VarStatsView::CStat1VarStatsView(TStat1VarAppData *data, std::vector<int> blocks)
    : ABCNumView(StatsLayout(), &m_rows, u"", 0, num_view_flag::kIntegers | num_view_flag::kNoNegative),
      m_data(data), m_blocks(std::move(blocks))
{
    // Asks for at least one column, even when no analysis has data and m_blocks is empty.
    m_rows.Init(static_cast<int>(std::max<std::size_t>(m_blocks.size(), 1)), RealUndefined);
    m_rows.mode = kNumModeComputed;
    // The independent value is the row number itself, from 0 to 11 in steps of 1.
    IntToReal(0, &m_rows.start);
    IntToReal(1, &m_rows.step);
    topValue = m_rows.start;
    minimum = m_rows.start;
    IntToReal(kRowCount - 1, &maximum);
    flags |= kFlagNeedsRepaint;
}

CStat1VarStatsView::~CStat1VarStatsView()
{
    m_rows.FreeList();
    // CloseStatsView has already cleared the pointer when it deletes the view; this covers a view
    // destroyed in another way, without dropping a newer one.
    if (g_statsView == this)
        g_statsView = nullptr;
}

const char16_t *CStat1VarStatsView::GetTitle(char16_t *buffer, int room)
{
    CopyLabel(UiString(kStringStats), buffer, room);
    return buffer;
}

// Goes from column to results block to analysis, since unchecked or empty analyses have no column:
// if the first column's block belongs to analysis 2, its header is H3. A column out of range reads
// H1.
void CStat1VarStatsView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    const int analysis =
        i >= 0 && i < static_cast<int>(m_blocks.size())
            ? m_data->viewResults[static_cast<std::size_t>(m_blocks[static_cast<std::size_t>(i)])].Analysis()
            : 0;
    const char16_t name[3] = {u'H', static_cast<char16_t>(u'1' + analysis), 0};
    CopyLabel(name, buffer, room);
}

// Rows out of range are clamped to the nearest end: row 20 counts as row 11, whose selector 3
// gives slot 4.
int CStat1VarStatsView::SlotOfRow(int row) { return kRows[std::clamp(row, 0, kRowCount - 1)].selector + 1; }

TBcdReal CStat1VarStatsView::GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &)
{
    const double row = RealToDouble(&x);
    // The range is tested on the double, before the cast to int that picks the row.
    if (i < 0 || i >= static_cast<int>(m_blocks.size()) || row < 0 || row > kRowCount - 1)
        return RealUndefined;
    TBcdReal out{};
    const TStat1Results &block = m_data->viewResults[static_cast<std::size_t>(m_blocks[static_cast<std::size_t>(i)])];
    UnpackCompactReal(block.slots[SlotOfRow(static_cast<int>(row))], &out);
    return out;
}

// Shows the statistic's name in place of the row number in the x column; the other cells keep the
// base class's text.
const char16_t *CStat1VarStatsView::GetCellText(TNumCell &cell)
{
    if (cell.state & TNumCell::kXColumn) {
        const double row = RealToDouble(&cell.value);
        if (row >= 0 && row <= kRowCount - 1) {
            CopyLabel(UiString(kRows[static_cast<int>(row)].shortId), cell.text, 72);
            return cell.text;
        }
    }
    return ABCNumView::GetCellText(cell);
}

// ON and ESC close the view and key code 60 goes to the base class. Any other key flashes and is
// reported as handled, so the base class does not see it.
bool CStat1VarStatsView::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    if (key == kKeyOn || key == kKeyEsc) {
        CloseStatsView();
        return true;
    }
    if (key == kKeyPassed)
        return ABCNumView::OnKey(event);
    FlashForbidden();
    return true;
}

void OpenStatsView()
{
    TStat1VarAppData *data = DataForWrite(CurrentStat1App());
    if (!data || !g_desktop)
        return;
    // Closing the old view also clears viewResults, so this must happen before the new results are
    // computed.
    CloseStatsView();
    int failing = -1;
    TErrorCode code = EvaluateAll(*data, &failing);
    // ErrInexact counts as success in both steps, and the statistics are computed only when
    // evaluation succeeded.
    if (code == ErrNone || code == ErrInexact)
        code = ComputeAll(*data, true, &failing);
    if (code != ErrNone && code != ErrInexact) {
        ShowAnalysisError(code, failing);
        return;
    }
    std::vector<int> blocks = StatBlocksWithData(*data);
    PushStatStatsMenu();
    g_statsView = new CStat1VarStatsView(data, std::move(blocks));
    ShowStatStatsView(g_statsView, kStatsMenu);
}

void CloseStatsView()
{
    CStat1VarStatsView *view = g_statsView;
    if (!view)
        return;
    // Cleared before the delete, so that a nested call during the teardown finds no view and
    // returns.
    g_statsView = nullptr;
    if (TStat1VarAppData *data = FindData(CurrentStat1App() ? CurrentStat1App()->Descriptor().state : nullptr))
        data->viewResults.clear();
    delete view;
    StatStatsViewClosed(g_editor);
}

CStat1VarStatsView *CurrentStatsView() { return g_statsView; }

} // namespace stat1

// The table needs at least eight entries, as indices up to 7 are written.
void InstallStat1Views(TAppViewEntry *views)
{
    views[0].enter = [](const TAppViewEntry *) { stat1::OpenSymbolicView(); };
    views[0].leave = [](const TAppViewEntry *) { stat1::CloseSymbolicView(); };
    views[1].enter = [](const TAppViewEntry *) { stat1::OpenPlotView(0); };
    views[6].enter = [](const TAppViewEntry *) { stat1::OpenPlotView(1); };
    views[7].enter = [](const TAppViewEntry *) { stat1::OpenAutoscaleView(); };
    // Both plot views and the autoscale view leave through the same function.
    for (int v : {1, 6, 7})
        views[v].leave = [](const TAppViewEntry *) { stat1::ClosePlotView(); };
    views[4].enter = [](const TAppViewEntry *) { stat1::OpenPlotSetupView(); };
    views[4].leave = LeaveFormView;
    views[2].enter = stat1::EnterNumericView;
    views[2].leave = stat1::LeaveNumericView;
}
