/*
 * Takes the user from entering inference inputs to seeing the results. OpenNumericInput opens a
 * form, a list editor or a matrix editor by the method; CalcKey computes and lays a table of
 * results over it, and for regression intervals it first opens a further form, whose closing in
 * RegressionFormClosed does the computing. The result rows hold slot numbers and string ids, and
 * the values are fetched from the current app data when a cell is asked for. The open windows sit
 * in file-wide pointers where null means closed, and CloseNumericView takes them down from the top
 * layer to the input.
 */
#include "Tamsk/apps/inference/inference_numeric_view.h"

#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/apps/inference/inference_forms.h"
#include "Tamsk/apps/inference/inference_import_form.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace inference {

namespace {

constexpr std::uint32_t kStringResults = 767, kStringStats = 432, kStringCalc = 844, kStringImport = 397;
constexpr std::uint32_t kStringReject = 174, kStringFailToReject = 175;
constexpr std::uint32_t kStringResult = 172, kStringC = 366;

Cdialog *g_form = nullptr;
Cdialog *g_regressionForm = nullptr;
CStatEditor *g_editor = nullptr;
TStatColumns *g_editorRecord = nullptr;
// Besides pointing to the open table, a set pointer means that OpenResults has pushed a menu which
// CloseResultsView must pop.
CInferNumView *g_results = nullptr;
matedit::CMatrixEdit *g_matrixEditor = nullptr;
Cwindow *g_matrixText = nullptr;
// The entry line's state is put aside while the ObsMat editor is open.
bool g_entryLinePushed = false;

// The layout takes the address of the parent pointer, so that pointer is static, and it is
// refreshed on each call to follow g_desktop.
TLayout ViewLayout()
{
    static Cbitmap *parent = nullptr;
    parent = g_desktop;
    return TLayout{&parent, 0, 0, 320, 219};
}

// text into a buffer of room units, cut to fit.
void CopyInto16(const char16_t *text, char16_t *buffer, int room)
{
    // One unit is held back for the closing zero; a room of 0 or less leaves the buffer untouched.
    if (room > 0)
        TTextBuilder(buffer, room - 1).AppendText(text);
}

void ShowComputeError(TErrorCode code)
{
    CMessageBoxNew(UiString(static_cast<std::uint32_t>(ErrorMessageId(code))), nullptr, nullptr, false);
}

// Soft keys of the forms, editors and results views.
const TMenuKey kCalcKey{nullptr, kStringCalc, {}, [](const TMenuKey *, int) { CalcKey(); }, nullptr};
// The type is read when the key is pressed, so the same key object serves all the forms that offer
// Import.
const TMenuKey kImportKey{nullptr, kStringImport, {},
                          [](const TMenuKey *, int) {
                              if (const TInferAppData *data = CurrentData())
                                  OpenImportForm(data->Type());
                          },
                          nullptr};
const TMenuKey kOkKey{nullptr, 6, {}, [](const TMenuKey *, int) { CloseResultsView(); }, nullptr};

// Chooses between two strings by whether the mode is the active one. The expected mode gets an
// empty label when the user entered expected counts, matching the refusal in CInfGOFView::SetMode.
const char16_t *GofLabel(int mode, std::uint32_t off, std::uint32_t on)
{
    auto *gof = dynamic_cast<CInfGOFView *>(g_results);
    if (mode == CInfGOFView::ModeExpected) {
        const TInferAppData *data = CurrentData();
        if (data && data->ExpectedKind() == ExpectedCount)
            return u"";
    }
    return UiString(gof && gof->Mode() == mode ? on : off);
}
void SetGofMode(int mode)
{
    // The cast gives null when no results are open or they are of another kind, and then the key
    // does nothing.
    if (auto *gof = dynamic_cast<CInfGOFView *>(g_results))
        gof->SetMode(mode);
}
const TMenuKey kStatsKey{[](const TMenuKey *) { return GofLabel(0, 1316, 1315); }, 0, {},
                         [](const TMenuKey *, int) { SetGofMode(0); }, nullptr};
const TMenuKey kExpKey{[](const TMenuKey *) { return GofLabel(1, 2819, 2820); }, 0, {},
                       [](const TMenuKey *, int) { SetGofMode(1); }, nullptr};
const TMenuKey kContKey{[](const TMenuKey *) { return GofLabel(2, 2817, 2818); }, 0, {},
                        [](const TMenuKey *, int) { SetGofMode(2); }, nullptr};
void CloseMatrixText()
{
    // The shared pointer is cleared before the delete, so that code reached during the deletion
    // finds no text window.
    Cwindow *text = g_matrixText;
    g_matrixText = nullptr;
    delete text;
    if (g_results && g_desktop) {
        g_desktop->SetFocus(g_results);
        g_results->flags |= kFlagNeedsRepaint;
    }
}

// The matrix text only scrolls: Esc and On close it, typing is refused.
bool MatrixTextKey(Cwindow *, TEvent *event, bool before)
{
    // The hook acts in the pass before the window's own handling. Returning false for the arrows
    // lets the window scroll itself.
    if (!before)
        return false;
    switch (event->KeyCode()) {
    case kKeyEsc:
    case kKeyOn:
        CloseMatrixText();
        return true;
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
        return false;
    default:
        FlashForbidden();
        return true;
    }
}
bool MatrixTextTyped(Cwindow *, TEvent *, bool before)
{
    // Refuses typing in both passes but flashes in just one, so a key gives a single flash.
    if (before)
        FlashForbidden();
    return true;
}

// The two-way results show ExpMat or ContribMat as text over the view.
void ShowMatrixText(int which)
{
    const TInferAppData *data = CurrentData();
    TUiServices &ui = UiServices();
    if (!data || !data->matrices[which] || !ui.showEquation || !g_results) {
        FlashForbidden();
        return;
    }
    // The text belongs to this function and is released with std::free, whether or not a window
    // was made.
    char16_t *text = ObjectToNewTextStd(data->matrices[which]);
    if (!text)
        return;
    // A text already shown is replaced, so at most one lies over the results.
    delete g_matrixText;
    g_matrixText = ui.showEquation(g_results, 0, 20, 320, 199, text);
    std::free(text);
    if (g_matrixText) {
        g_matrixText->keyHook = MatrixTextKey;
        g_matrixText->textHook = MatrixTextTyped;
        g_desktop->SetFocus(g_matrixText);
    }
}
const TMenuKey kExpMatrixKey{nullptr, 2819, {}, [](const TMenuKey *, int) { ShowMatrixText(MatrixExp); }, nullptr};
const TMenuKey kContMatrixKey{nullptr, 2817, {}, [](const TMenuKey *, int) { ShowMatrixText(MatrixContrib); },
                              nullptr};
const TMenuDef kTwoWayMenu{{&BlankMenuKey(), &kExpMatrixKey, &kContMatrixKey, &BlankMenuKey(), &BlankMenuKey(), &kOkKey},
                           0,
                           nullptr};

const TMenuDef kResultsMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                             &kOkKey},
                            0,
                            nullptr};
const TMenuDef kGofMenu{{&kStatsKey, &kExpKey, &kContKey, &BlankMenuKey(), &BlankMenuKey(), &kOkKey}, 0, nullptr};

// The rows of the chi-square and regression results.
const std::vector<TResultRow> kChi2Rows = {
    {2811, 2812, SlotTestScore, ShowValue}, {176, 177, SlotProb, ShowValue}, {631, 632, SlotDF, ShowValue}};
const std::vector<TResultRow> kLinRegRows = {
    {341, 342, SlotTestScore, ShowValue}, {176, 177, SlotProb, ShowValue},    {631, 632, SlotDF, ShowValue},
    {2828, 2829, SlotInter, ShowValue},   {2826, 2827, SlotSlope, ShowValue}, {2830, 2831, SlotSerrLine, ShowValue},
    {2832, 2833, SlotSerrSlope, ShowValue}, {2834, 2835, SlotSerrInter, ShowValue}, {789, 790, SlotCorr, ShowValue},
    {791, 792, SlotCoefDet, ShowValue}};

// The rows of the regression intervals, by regression kind 1-4.
std::vector<TResultRow> RegressionRows(int kind)
{
    // These three rows head all the regression interval tables; the switch appends the estimate,
    // its standard error and the two limits.
    std::vector<TResultRow> rows = {
        {366, 365, SlotConf, ShowValue}, {320, 321, SlotCritScore, ShowValue}, {631, 632, SlotDF, ShowValue}};
    switch (kind) {
    case RegrIntervalSlope:
        rows.insert(rows.end(), {{2826, 2827, SlotSlope, ShowValue}, {2832, 2833, SlotSerrSlope, ShowValue},
                                 {182, 2836, SlotCritVal1, ShowValue}, {184, 2837, SlotCritVal2, ShowValue}});
        break;
    case RegrIntervalIntercept:
        rows.insert(rows.end(), {{2828, 2829, SlotInter, ShowValue}, {2834, 2835, SlotSerrInter, ShowValue},
                                 {182, 2838, SlotCritVal1, ShowValue}, {184, 2839, SlotCritVal2, ShowValue}});
        break;
    // Mean response and prediction share their rows and differ only in the description of the Y
    // value.
    default:
        rows.insert(rows.end(), {{2840, kind == RegrPrediction ? 2842u : 2841u, SlotYval, ShowValue},
                                 {2843, 2844, SlotSerrY, ShowValue},
                                 {182, 2845, SlotCritVal1, ShowValue},
                                 {184, 2846, SlotCritVal2, ShowValue}});
        break;
    }
    return rows;
}

// Expects that no results view is open: callers run CloseResultsView first, otherwise the former
// view would be lost and its pushed menu left on the stack.
void OpenResults(CInferNumView *view, const TMenuDef *menu)
{
    if (!view || !g_desktop)
        return;
    // The menu of the window below is pushed before SetSystemMenu replaces it, so that closing the
    // results can bring it back.
    if (Cmenu *m = SystemMenu())
        m->PushMenu();
    g_results = view;
    g_desktop->MoveChild(view, 0);
    g_desktop->SetFocus(view);
    SetSystemMenu(menu);
}

const char16_t *ColumnNameOf(int column)
{
    const TInferAppData *data = CurrentData();
    if (!data)
        return u"";
    if (data->Method() == MethodRegression)
        return column == 0 ? u"Xlist" : u"Ylist";
    if (column == 0)
        return u"ObsList";
    return data->ExpectedKind() == ExpectedProbability ? u"ProbList" : u"ExpList";
}
// Translates an editor column, 0 or 1, into the index of a list in the app data. The second
// chi-square column is a different list for probabilities than for counts, so ExpectedList
// decides.
int ColumnMapOf(int column)
{
    const TInferAppData *data = CurrentData();
    if (!data)
        return column;
    if (data->Method() == MethodRegression)
        return column == 0 ? ListX : ListY;
    return column == 0 ? ListObs : data->ExpectedList();
}

} // namespace

// ---- rows ----

std::vector<TResultRow> InferenceRows(const TInferAppData &data)
{
    const bool test = data.Method() == MethodTest;
    // An interval counts as two-sided, as it has a lower and an upper limit; a test does so only
    // for the not-equal alternative.
    const bool twoSided = !test || data.Alternative() == AltNotEqual;
    const TInferKind &kind = CurrentKind(data);
    std::vector<TResultRow> rows;
    for (int r = 0; r < kind.rowCount; ++r) {
        const TInferRow &row = kind.rows[r];
        // A table row without a label is left out, whatever its position, since this check comes
        // before the one for the heading.
        if (row.label == 0)
            continue;
        // The first row becomes the heading: the verdict for a test, the confidence level for an
        // interval.
        if (r == 0) {
            rows.push_back(test ? TResultRow{kStringResult, kStringResult + 1, SlotResult, ShowTestHeading}
                                : TResultRow{kStringC, kStringC + 1, SlotConf, ShowIntervalHeading});
            continue;
        }
        // A one-sided test has a single critical value, so its second row is dropped.
        if ((row.flag & RowSecondCritical) && !twoSided)
            continue;
        // String ids come in pairs, the label and then its description. For label L a plain row
        // uses L and L + 1; the first critical value of a two-sided case uses the next pair, L + 2
        // and L + 3.
        TResultRow out{row.label, row.label + 1, row.slot, ShowValue};
        if ((row.flag & RowFirstCritical) && twoSided) {
            out.label = row.label + 2;
            out.description = row.label + 3;
        }
        if ((row.flag & RowCriticalScore) && twoSided)
            out.show = ShowPlusMinus;
        rows.push_back(out);
    }
    return rows;
}

// ---- the results table ----

CInferNumView::CInferNumView(std::uint32_t titleId, std::vector<TResultRow> rows)
    : ABCNumView(ViewLayout(), &m_range, u"", 0, num_view_flag::kIntegers | num_view_flag::kNoNegative),
      m_titleId(titleId)
{
    m_range.Init(1, RealUndefined);
    // With start 0 and step 1 the x value of a line is its row number, which RowOf turns back into
    // an index. The other methods rely on this mapping.
    m_range.mode = kNumModeComputed;
    IntToReal(0, &m_range.start);
    IntToReal(1, &m_range.step);
    topValue = m_range.start;
    minimum = m_range.start;
    SetRows(std::move(rows));
    // The selection starts on the first row below the heading if there is one. It follows SetRows
    // because it needs the row count.
    selectedRow = RowCount() > 1 ? 1 : 0;
    selectedColumn = 1;
}

CInferNumView::~CInferNumView()
{
    m_range.FreeList();
    // The pointer is compared first, so that deleting a view which is no longer the current one
    // leaves the current one registered.
    if (g_results == this)
        g_results = nullptr;
}

// Replaces the rows and scrolls to the top. The largest x is the last row number, so ten rows give
// 9, and an empty table gives 0 instead of -1. The selection is merely clamped; a caller that
// wants it reset does so afterwards.
void CInferNumView::SetRows(std::vector<TResultRow> rows)
{
    m_rows = std::move(rows);
    IntToReal(std::max(RowCount() - 1, 0), &maximum);
    topValue = m_range.start;
    firstRow = 0;
    selectedRow = std::min(selectedRow, std::max(RowCount() - 1, 0));
    flags |= kFlagNeedsRepaint;
}

const char16_t *CInferNumView::GetTitle(char16_t *buffer, int room)
{
    CopyInto16(UiString(m_titleId), buffer, room);
    return buffer;
}

void CInferNumView::GetColumnHeader(int, char16_t *buffer, int room) { CopyInto16(u"", buffer, room); }

void CInferNumView::GetFunctionColumnHeader(int, char16_t *buffer, int room) { CopyInto16(u"", buffer, room); }

void CInferNumView::GetColumnWidths(int &xWidth, int &functionWidth)
{
    // The two widths add up to the view's 320.
    xWidth = 100;
    functionWidth = 220;
}

// Gives -1 for an x outside the rows, and callers must test for it before using Row.
int CInferNumView::RowOf(const TBcdReal &x) const
{
    const double row = RealToDouble(&x);
    // Written as a negation so that a value which is not a number fails the test too, before the
    // cast to int.
    if (!(row >= 0) || row >= RowCount())
        return -1;
    return static_cast<int>(row);
}

TBcdReal CInferNumView::GetFunctionCellValue(int, const TBcdReal &x, TNumEvalContext &)
{
    const int r = RowOf(x);
    const TInferAppData *data = CurrentData();
    if (r < 0 || !data)
        return RealUndefined;
    const TResultRow &row = Row(r);
    // In a list row the slot is an element index of the list from ItemList, not a result slot of
    // the app data.
    if (row.show == ShowListItem) {
        const int list = ItemList();
        // Checked again for each cell: the rows were counted from ObsList, and the list shown may
        // be shorter.
        if (list < 0 || row.slot >= data->List(list).count)
            return RealUndefined;
        TBcdReal out{};
        UnpackCompactReal(data->List(list).elements[row.slot], &out);
        return out;
    }
    return data->Real(row.slot);
}

const char16_t *CInferNumView::GetCellText(TNumCell &cell)
{
    const int r = RowOf(cell.value);
    if (r < 0)
        return ABCNumView::GetCellText(cell);
    const TResultRow &row = Row(r);
    if (row.show == ShowListItem) {
        // The elements are numbered from 1, so slot 0 shows as 1. Digits are plain ASCII, which
        // makes widening them one by one valid.
        const std::u16string n = [&] {
            std::string s = std::to_string(row.slot + 1);
            return std::u16string(s.begin(), s.end());
        }();
        CopyInto16(n.c_str(), cell.text, 72);
    } else {
        CopyInto16(UiString(row.label), cell.text, 72);
    }
    return cell.text;
}

// Fills a cell by hand, with the row number in values[0] and the fetched value in value, and sends
// it through GetCellText2, so the text follows the same rules as the table.
std::u16string CInferNumView::RowText(int i)
{
    TNumCell cell;
    cell.width = 255;
    IntToReal(i, &cell.values[0]);
    TNumEvalContext context{};
    cell.value = GetFunctionCellValue(0, cell.values[0], context);
    const char16_t *text = GetCellText2(cell);
    return text ? text : u"";
}

// Formats the headings and plus-minus rows itself and leaves plain values and list items to the
// base class. The row is found from values[0], since value already holds the number to print.
const char16_t *CInferNumView::GetCellText2(TNumCell &cell)
{
    const int r = RowOf(cell.values[0]);
    const TInferAppData *data = CurrentData();
    if (r < 0 || !data)
        return ABCNumView::GetCellText2(cell);
    const TResultRow &row = Row(r);
    std::u16string text;
    switch (row.show) {
    case ShowTestHeading: {
        const TBcdReal result = data->Real(SlotResult);
        // A stored result of zero selects the reject text; the significance level is appended to
        // either text.
        text = UiString(IsRealZero(&result) ? kStringReject : kStringFailToReject);
        text += cell.GetText(data->Real(SlotAlpha));
        break;
    }
    case ShowIntervalHeading: {
        // The level is kept as a fraction, so 0.95 is multiplied by 100 and shown as 95%.
        TBcdReal c = data->Real(SlotConf), hundred{}, percent{};
        IntToReal(100, &hundred);
        TErrorCode code = MulReal(&c, &hundred, &percent);
        RoundReal12(code, &percent, false);
        text = cell.GetText(percent);
        text += u"%";
        break;
    }
    case ShowPlusMinus: {
        TBcdReal v = cell.value;
        // The sign is dropped because the prefix stands for both: -1.96 and 1.96 give the same
        // text.
        AbsReal(&v, &v);
        text.assign(1, u'\u00B1');
        text += cell.GetText(v);
        break;
    }
    default:
        return ABCNumView::GetCellText2(cell);
    }
    // The text is a local string, so it has to be copied into the cell before returning.
    CopyInto16(text.c_str(), cell.text, 72);
    return cell.text;
}

const char16_t *CInferNumView::GetSelectedCellText(TNumCell &cell)
{
    // The label column's bottom line tells what the row is.
    if (cell.column < 1) {
        const int r = RowOf(cell.value);
        // List items and rows whose description id is 0 fall through to the base class text.
        if (r >= 0 && Row(r).show != ShowListItem && Row(r).description) {
            CopyInto16(UiString(Row(r).description), cell.text, 72);
            return cell.text;
        }
    }
    return ABCNumView::GetSelectedCellText(cell);
}

bool CInferNumView::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    switch (key) {
    case kKeyOn:
    case kKeyEsc:
        // This deletes the view whose method is running, so no member may be touched after it and
        // the method returns at once.
        CloseResultsView();
        return true;
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
        return ABCNumView::OnKey(event);
    // Keys other than the arrows are refused here, so they don't reach the base table's own
    // handling.
    default:
        FlashForbidden();
        return true;
    }
}

CInfGOFView::CInfGOFView() : CInferNumView(kStringStats, kChi2Rows) {}

// Tells which list the item rows read. The result is -1 in the statistics mode, and
// GetFunctionCellValue turns that into an undefined value.
int CInfGOFView::ItemList() const
{
    // In probability mode the computation left the expected counts in ExpList.
    if (m_mode == ModeExpected)
        return ListExp;
    return m_mode == ModeContributions ? ListContrib : -1;
}

bool CInfGOFView::SetMode(int mode)
{
    const TInferAppData *data = CurrentData();
    if (!data || mode < ModeStats || mode > ModeContributions) {
        FlashForbidden();
        return false;
    }
    // Expected counts entered by the user are input, not a result, so there is no such list to
    // show.
    if (mode == ModeExpected && data->ExpectedKind() == ExpectedCount) {
        FlashForbidden();
        return false;
    }
    m_mode = mode;
    std::vector<TResultRow> rows;
    if (mode == ModeStats) {
        rows = kChi2Rows;
    } else {
        // One row per observed value, up to 999: 12 observations give 12 rows with slots 0 to 11.
        const std::uint32_t n = std::min<std::uint32_t>(data->List(ListObs).count, 999);
        for (std::uint32_t i = 0; i < n; ++i)
            rows.push_back({0, 0, static_cast<std::uint16_t>(i), ShowListItem});
    }
    SetRows(std::move(rows));
    // SetRows only clamps the old selection, so a change of mode puts it back near the top here.
    selectedRow = RowCount() > 1 ? 1 : 0;
    // The soft key labels depend on the mode through GofLabel, so the menu has to be redrawn as
    // well.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
    return true;
}

bool CInfGOFView::OnKey(TEvent *event) { return CInferNumView::OnKey(event); }

// ---- the view ----

Cdialog *CurrentInputForm() { return g_form; }
// OpenNumericInput opens one of the two editors or neither, so the list editor is tried first and
// the result is null when a form is in use.
Cwindow *CurrentDataEditor()
{
    return g_editor ? static_cast<Cwindow *>(g_editor) : static_cast<Cwindow *>(g_matrixEditor);
}
Cwindow *CurrentMatrixText() { return g_matrixText; }
CInferNumView *CurrentResultsView() { return g_results; }

void UpdateFormKeys(Cdialog *form)
{
    Cmenu *menu = SystemMenu();
    const TInferAppData *data = CurrentData();
    // The keys are changed only while the input form has the focus; otherwise the menu might
    // belong to a window above it, such as the results.
    if (!menu || !data || !g_desktop || form != g_form || g_desktop->Focus() != form)
        return;
    const int type = data->Type();
    // The four types that OpenImportForm accepts; the others get a blank key.
    const bool means = type == TypeZ1Mean || type == TypeZ2Means || type == TypeT1Mean || type == TypeT2Means;
    const TMenuKey *import = means ? &kImportKey : &BlankMenuKey();
    // Comparing first avoids a repaint when the keys are already right. Index 3 is the fourth soft
    // key and index 5 the sixth.
    if (menu->current.keys[3] != import || menu->current.keys[5] != &kCalcKey) {
        menu->current.keys[3] = import;
        menu->current.keys[5] = &kCalcKey;
        menu->flags |= kFlagNeedsRepaint;
    }
}

// The matrix editor on ObsMat (a 1 x 1 zero matrix when the block has
// none), with Calc on key 6.
void OpenObservedMatrixEditor(TInferAppData &data)
{
    // The editor needs a matrix to work on, so one is stored in the app data before the variable
    // entry points at it.
    if (!data.matrices[MatrixObs]) {
        TVexaMatrice *zero = NewMatrix(2, 1, 1, MatrixFillZero, false);
        TVexaObj *obj = zero ? AdoptMatrix(zero) : nullptr;
        if (!obj || IsErrorObject(obj)) {
            ShowComputeError(ErrInsufficientMemory);
            return;
        }
        data.SetMatrix(MatrixObs, obj);
    }
    auto *variables = new TVariableList;
    variables->entries = static_cast<TVariableEntry *>(std::malloc(sizeof(TVariableEntry)));
    if (!variables->entries) {
        delete variables;
        return;
    }
    variables->capacity = variables->count = 1;
    // The entry holds the address of the matrix slot in the app data, so the data must outlive the
    // editor.
    variables->entries[0] = TVariableEntry{u"ObsMat", 0, &data.matrices[MatrixObs], nullptr, 0, VarKindMatrix};
    // The editor edits its cells on the entry line: what the line held
    // comes back when the editor closes.
    CCommandLine *line = SystemCommandLine();
    // The flag allows one push for each pop in CloseNumericView, even if this function runs again
    // before then.
    if (line && !g_entryLinePushed) {
        line->PushState();
        g_entryLinePushed = true;
    }
    g_matrixEditor = new matedit::CMatrixEdit(0, variables);
    g_matrixEditor->titleFn = [] { return u"ObsMat"; };
    g_matrixEditor->SetHelpTopic(307);
    g_desktop->SetFocus(g_matrixEditor);
    if (Cmenu *menu = SystemMenu()) {
        menu->current.keys[5] = &kCalcKey;
        menu->flags |= kFlagNeedsRepaint;
    }
}

// Opens the input window of the current method. It overwrites the window pointers without deleting
// what they held, so the earlier view must have gone through CloseNumericView.
void OpenNumericInput()
{
    TInferAppData *data = CurrentDataForWrite();
    if (!data || !g_desktop)
        return;
    // Input is about to be edited, so Calc must not reuse older results.
    data->SetResultsValid(false);
    const int method = data->Method();
    if (method == MethodTest || method == MethodInterval) {
        g_form = OpenDialog(InputFormPage(method == MethodTest ? 0 : 1, data->Type()), 0);
        if (g_form) {
            g_desktop->SetFocus(g_form);
            UpdateFormKeys(g_form);
        }
        return;
    }
    // The two-way test reads a matrix; goodness of fit and the regressions go on to the two-column
    // list editor below.
    if (method == MethodChi2 && data->Chi2Kind() == Chi2TwoWayTest) {
        OpenObservedMatrixEditor(*data);
        return;
    }
    g_editorRecord = new TStatColumns;
    // The editor is given the app data's own lists, and columnMap picks which of them the two
    // columns show.
    g_editorRecord->columns = data->lists;
    g_editorRecord->key6Label = [] { return UiString(kStringCalc); };
    g_editorRecord->key6Action = CalcKey;
    g_editorRecord->columnName = ColumnNameOf;
    g_editorRecord->columnMap = ColumnMapOf;
    g_editor = new CStatEditor(g_editorRecord, 2, 2);
    g_editor->SetHelpTopic(307);
    g_desktop->SetFocus(g_editor);
    // The two lists keep no Sort and no Make keys.
    if (Cmenu *menu = SystemMenu()) {
        menu->current.keys[2] = &BlankMenuKey();
        menu->current.keys[4] = &BlankMenuKey();
        menu->flags |= kFlagNeedsRepaint;
    }
}

// Computes and opens the results of the current method. Failures show a message and open nothing,
// and the regression intervals return early with just their form opened.
void CalcKey()
{
    TInferAppData *data = CurrentDataForWrite();
    if (!data)
        return;
    const int method = data->Method();
    if (method == MethodTest || method == MethodInterval) {
        // Tests and intervals reuse results that are still valid, so code that changes their
        // inputs must clear the flag, as ImportClosed does.
        if (!data->ResultsValid()) {
            const TErrorCode code = ComputeInference(*data);
            if (!Succeeded(code)) {
                ShowComputeError(code);
                return;
            }
            data->SetResultsValid(true);
        }
        // The old table goes first so that its menu is popped before OpenResults pushes again.
        CloseResultsView();
        OpenResults(new CInferNumView(kStringResults, InferenceRows(*data)), &kResultsMenu);
        return;
    }
    // The list and matrix methods compute on each press. Clearing the flag first means that a
    // failure leaves the results marked invalid.
    data->SetResultsValid(false);
    TErrorCode code = ErrNone;
    const bool twoWay = method == MethodChi2 && data->Chi2Kind() == Chi2TwoWayTest;
    if (twoWay) {
        code = ComputeChi2TwoWay(*data);
    } else if (method == MethodChi2) {
        code = ComputeChi2GOF(*data);
    } else if (data->RegressionKind() == RegrLinearTTest) {
        code = ComputeRegression(*data);
    } else {
        // The intervals ask for C (and X) first.
        const TDialogPage *page = RegressionFormPage(data->RegressionKind());
        // A second press while the form is open is refused, as it would overwrite the pointer to
        // the first one.
        if (!page || g_regressionForm) {
            FlashForbidden();
            return;
        }
        // The computing waits until this form closes with OK and RegressionFormClosed runs.
        g_regressionForm = OpenDialog(page, 0);
        if (g_regressionForm)
            g_desktop->SetFocus(g_regressionForm);
        return;
    }
    if (!Succeeded(code)) {
        ShowComputeError(code);
        return;
    }
    data->SetResultsValid(true);
    CloseResultsView();
    if (twoWay)
        OpenResults(new CInferNumView(kStringStats, kChi2Rows), &kTwoWayMenu);
    else if (method == MethodChi2)
        OpenResults(new CInfGOFView, &kGofMenu);
    else
        OpenResults(new CInferNumView(kStringStats, kLinRegRows), &kResultsMenu);
}

Cdialog *CurrentRegressionForm() { return g_regressionForm; }

// Deletes the form itself, on OK as well as on cancel, and returns false on each path. The form
// must not be used after the delete; the kind is read from the app data instead.
bool RegressionFormClosed(Cdialog *form, bool accepted)
{
    // Cleared before the delete, so that CloseNumericView can't delete the form again and the next
    // Calc may open a new one.
    if (form == g_regressionForm)
        g_regressionForm = nullptr;
    // The form goes first, so that its menu and focus are back before the
    // results open over the editor.
    delete form;
    TInferAppData *data = CurrentDataForWrite();
    if (!accepted || !data)
        return false;
    // Slope and intercept share one routine; mean response and prediction go to the other.
    const int kind = data->RegressionKind();
    const TErrorCode code = kind == RegrIntervalSlope || kind == RegrIntervalIntercept ? ComputeRegressionInterval(*data)
                                                                                       : ComputeMeanResponse(*data);
    if (!Succeeded(code)) {
        ShowComputeError(code);
        return false;
    }
    data->SetResultsValid(true);
    CloseResultsView();
    OpenResults(new CInferNumView(kStringResults, RegressionRows(kind)), &kResultsMenu);
    return false;
}

// Does nothing when no results are open, so callers may run it as a plain preparation step.
void CloseResultsView()
{
    CInferNumView *view = g_results;
    if (!view)
        return;
    // Cleared before the windows are deleted, so that the view counts as closed from here on. The
    // matrix text lies over the view and goes before it.
    g_results = nullptr;
    delete g_matrixText;
    g_matrixText = nullptr;
    delete view;
    // Undoes the PushMenu of OpenResults and brings back the keys of the window below.
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    // The focus returns to the input form or, failing that, to the open editor; with neither it is
    // left alone.
    Cwindow *under = g_form ? static_cast<Cwindow *>(g_form) : CurrentDataEditor();
    if (under && g_desktop) {
        g_desktop->SetFocus(under);
        under->flags |= kFlagNeedsRepaint;
    }
}

// Closes whatever is open, and each step copes with a window that is not there. The order matters:
// closing the import form reloads the fields of the input form, and closing the results gives the
// focus to the input window, so both must happen while that window still exists.
void CloseNumericView()
{
    CloseImportForm();
    if (Cdialog *form = g_regressionForm) {
        // Deleting the form directly drops the pending interval without computing it.
        g_regressionForm = nullptr;
        delete form;
    }
    CloseResultsView();
    delete g_form;
    g_form = nullptr;
    // The editor owns its column record.
    delete g_editor;
    g_editor = nullptr;
    g_editorRecord = nullptr;
    // The matrix editor edits on the entry line, so it is deleted before the line gets its former
    // state back.
    delete g_matrixEditor;
    g_matrixEditor = nullptr;
    if (g_entryLinePushed) {
        // Reset even if there is no entry line now, so that the next matrix editor can push again.
        g_entryLinePushed = false;
        if (CCommandLine *line = SystemCommandLine())
            line->PopState();
    }
}

} // namespace inference
