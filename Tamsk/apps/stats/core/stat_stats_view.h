// The Numeric view of Statistics 1Var and 2Var and its Stats view, written
// once over an app's TStatViewTable: the data editor over the ten columns
// with its statistics key, and the results of the checked analyses with
// data, one column each, in one or more modes of rows (the soft keys choose
// the mode), shown over the desktop with its own menu.
#pragma once

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Cwindow;
struct TAppViewEntry;
struct TMenuDef;

inline constexpr std::uint32_t StatStringStats = 432;

// A row of the Stats view: its results selector (slot - 1), short label
// and, when the app has one, its description (both UI string ids).
struct TStatRowLabel {
    int selector;
    std::uint32_t shortId;
    std::uint32_t longId = 0;
};

template <class TData>
struct TStatViewTable {
    int appNumber;
    char16_t letter;                  // of the analyses: H, S
    std::uint32_t letterFlag;         // the editor's column names: non-zero D, else C
    int helpTopic;
    int rowCount;                     // per mode
    int modeCount;
    const TStatRowLabel *rows;        // rowCount per mode
    const char16_t *const *longLabels; // rowCount per mode, shown for a selected row header; or null
    int passedKey;                    // a key the table handles itself; -1 none
    const TMenuDef *menu;
    // Evaluates and computes the analyses, the view's blocks kept; the
    // failing analysis in *failing (-1 when not known).
    TErrorCode (*compute)(TData &data, int *failing);
};

// The indexes of the view's result blocks whose analysis has data.
template <class TData>
std::vector<int> StatBlocksWithData(const TData &data)
{
    std::vector<int> blocks;
    for (std::size_t b = 0; b < data.viewResults.size(); ++b)
        if (data.analyses[data.viewResults[b].Analysis()].count != 0)
            blocks.push_back(static_cast<int>(b));
    return blocks;
}

// Text into buffer, cut to room - 1 characters.
void StatCopyLabel(const char16_t *text, char16_t *buffer, int room);
// The view's place: the whole desktop but the menu.
TLayout StatStatsLayout();

// Pushes the system menu (when there is one) before the view is made.
void PushStatStatsMenu();

// Shows the new view in front with the focus, and menu as the system menu.
void ShowStatStatsView(Cwindow *view, const TMenuDef &menu);

// After the view was deleted: its menu popped and the focus back on the
// editor (when open), repainted.
void StatStatsViewClosed(Cwindow *editor);

// The failure of a computation in a box titled "<letter><n> - " when the
// failing analysis is known; the box waits for no key.
void ShowStatAnalysisError(char16_t letter, TErrorCode code, int failing);

template <class TData>
void CloseStatStatsView();

template <class TData>
class CStatStatsView : public ABCNumView {
public:
    CStatStatsView(const TStatViewTable<TData> &table, TData *data, std::vector<int> blocks)
        : ABCNumView(StatStatsLayout(), &m_rows, u"", 0, num_view_flag::kIntegers | num_view_flag::kNoNegative),
          m_table(table), m_data(data), m_blocks(std::move(blocks))
    {
        m_rows.Init(static_cast<int>(std::max<std::size_t>(m_blocks.size(), 1)), RealUndefined);
        m_rows.mode = kNumModeComputed;
        IntToReal(0, &m_rows.start);
        IntToReal(1, &m_rows.step);
        topValue = m_rows.start;
        minimum = m_rows.start;
        IntToReal(m_table.rowCount - 1, &maximum);
        flags |= kFlagNeedsRepaint;
    }
    ~CStatStatsView() override
    {
        m_rows.FreeList();
        if (s_current == this)
            s_current = nullptr;
    }

    const char16_t *GetTitle(char16_t *buffer, int room) override
    {
        StatCopyLabel(UiString(StatStringStats), buffer, room);
        return buffer;
    }
    int GetFunctionColumnCount() override { return static_cast<int>(m_blocks.size()); }
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override
    {
        const int analysis = HasColumn(i) ? Block(i).Analysis() : 0;
        const char16_t name[3] = {m_table.letter, static_cast<char16_t>(u'1' + analysis), 0};
        StatCopyLabel(name, buffer, room);
    }
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &) override
    {
        const double row = RealToDouble(&x);
        if (!HasColumn(i) || row < 0 || row > m_table.rowCount - 1)
            return RealUndefined;
        TBcdReal out{};
        UnpackCompactReal(Block(i).slots[SlotOfRow(static_cast<int>(row))], &out);
        return out;
    }
    // The row header shows the short label; selected, the long one (when
    // the app has long labels or the row a description).
    const char16_t *GetCellText(TNumCell &cell) override
    {
        const int row = RowOf(cell);
        if ((cell.state & TNumCell::kXColumn) && row >= 0) {
            StatCopyLabel(UiString(RowLabel(row).shortId), cell.text, 72);
            return cell.text;
        }
        return ABCNumView::GetCellText(cell);
    }
    const char16_t *GetSelectedCellText(TNumCell &cell) override
    {
        const int row = RowOf(cell);
        if (m_table.longLabels && cell.column == 0 && row >= 0) {
            StatCopyLabel(m_table.longLabels[m_mode * m_table.rowCount + row], cell.text, 72);
            return cell.text;
        }
        if (cell.column == 0 && row >= 0 && RowLabel(row).longId != 0) {
            StatCopyLabel(UiString(RowLabel(row).longId), cell.text, 72);
            return cell.text;
        }
        return ABCNumView::GetSelectedCellText(cell);
    }
    bool OnKey(TEvent *event) override
    {
        const int key = event->KeyCode();
        if (key == kKeyOn || key == kKeyEsc) {
            CloseStatStatsView<TData>();
            return true;
        }
        if (key == m_table.passedKey)
            return ABCNumView::OnKey(event);
        FlashForbidden();
        return true;
    }
    int GetHelpTopic() override { return m_table.helpTopic; }

    // The mode of rows shown (0 .. modeCount - 1).
    int Mode() const { return m_mode; }
    void SetMode(int mode)
    {
        m_mode = std::clamp(mode, 0, m_table.modeCount - 1);
        topValue = m_rows.start;
        flags |= kFlagNeedsRepaint;
        if (Cmenu *menu = SystemMenu())
            menu->flags |= kFlagNeedsRepaint;
    }
    // The results slot of row r in the current mode.
    int SlotOfRow(int row) const { return RowLabel(std::clamp(row, 0, m_table.rowCount - 1)).selector + 1; }

    // The app's view while shown.
    static inline CStatStatsView *s_current = nullptr;
    static inline CStatEditor *s_editor = nullptr;

private:
    bool HasColumn(int i) const { return i >= 0 && i < static_cast<int>(m_blocks.size()); }
    const typename TData::TResults &Block(int i) const
    {
        return m_data->viewResults[static_cast<std::size_t>(m_blocks[static_cast<std::size_t>(i)])];
    }
    const TStatRowLabel &RowLabel(int row) const { return m_table.rows[m_mode * m_table.rowCount + row]; }
    // The row of a row-header cell, -1 when out of the rows.
    int RowOf(const TNumCell &cell) const
    {
        const double row = RealToDouble(&cell.value);
        return row >= 0 && row <= m_table.rowCount - 1 ? static_cast<int>(row) : -1;
    }

    const TStatViewTable<TData> &m_table;
    TData *m_data;
    std::vector<int> m_blocks;   // results block of each column
    int m_mode = 0;
    TNumViewRange m_rows{};
};

template <class TData>
CStatStatsView<TData> *CurrentStatStatsView()
{
    return CStatStatsView<TData>::s_current;
}

template <class TData>
void CloseStatStatsView()
{
    using TView = CStatStatsView<TData>;
    TView *view = TView::s_current;
    if (!view)
        return;
    TView::s_current = nullptr;
    CApp *app = CurrentAppNumbered(TData::TLayout::appNumber);
    if (TData *data = appframe::FindAppData<TData>(app ? app->Descriptor().state : nullptr)) {
        data->viewResults.clear();
        // The data editor has the focus again: its edits are followed by a
        // computation, as after the Numeric view opened.
        data->SetFlags(0, TData::TLayout::resultsValid);
    }
    delete view;
    StatStatsViewClosed(TView::s_editor);
}

// The statistics key of the Numeric view: computes, then shows the Stats
// view, or the box with the error.
template <class TData>
void OpenStatStatsView(const TStatViewTable<TData> &table)
{
    TData *data = StatAppDataForWrite<TData>(CurrentAppNumbered(table.appNumber));
    if (!data || !g_desktop)
        return;
    CloseStatStatsView<TData>();
    int failing = -1;
    const TErrorCode code = table.compute(*data, &failing);
    if (code != ErrNone && code != ErrInexact) {
        ShowStatAnalysisError(table.letter, code, failing);
        return;
    }
    std::vector<int> blocks = StatBlocksWithData(*data);
    PushStatStatsMenu();
    auto *view = new CStatStatsView<TData>(table, data, std::move(blocks));
    CStatStatsView<TData>::s_current = view;
    ShowStatStatsView(view, *table.menu);
}

// The Numeric view: the data editor over the columns, its sixth key the
// statistics key (openStats).
template <class TData>
void EnterStatNumericView(const TStatViewTable<TData> &table, void (*openStats)())
{
    TData *data = StatAppDataForWrite<TData>(CurrentAppNumbered(table.appNumber));
    if (!data || !g_desktop)
        return;
    data->SetFlags(0, TData::TLayout::resultsValid);
    auto *record = new TStatColumns;
    record->columns = data->columns;
    record->letterFlag = table.letterFlag;
    record->key6Label = [] { return UiString(StatStringStats); };
    record->key6Action = openStats;
    auto *editor = new CStatEditor(record, StatColumnCount, 4);
    CStatStatsView<TData>::s_editor = editor;
    editor->SetHelpTopic(table.helpTopic);
    g_desktop->SetFocus(editor);
}

template <class TData>
void LeaveStatNumericView()
{
    CloseStatStatsView<TData>();
    delete CStatStatsView<TData>::s_editor;
    CStatStatsView<TData>::s_editor = nullptr;
}

// The OK key of a Stats view's menu.
template <class TData>
inline const TMenuKey StatStatsOkKey{nullptr, 6, {}, [](const TMenuKey *, int) { CloseStatStatsView<TData>(); },
                                     nullptr};
