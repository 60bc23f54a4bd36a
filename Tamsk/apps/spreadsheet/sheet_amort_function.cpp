// AMORT(block, N, I%YR, PV, PMT [, PPYR [, CPYR [, group size [, begin
// [, digits]]]]] [, layout]): an amortization table written into a block of
// cells, one row per group of payments. The layout's letters choose the
// columns: S start, E end, B balance, P principal, I interest, h the word
// "Period"; a leading H adds a row of headers.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_functions.h"
#include "Tamsk/apps/spreadsheet/sheet_table_output.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/finance/amortization.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace spreadsheet {

namespace {

// Gives a header row and six columns in the order h, S, E, B, P, I.
constexpr std::u16string_view kDefaultLayout = u"HhSEBPI";
// Rows a one-row block may grow downwards; see lastRow in AmortFunction.
constexpr int kSingleRowSpan = 1000;
constexpr std::uint32_t kPeriodText = 1763;

struct TLetter {
    char16_t letter;
    std::uint32_t header;   // UI string of the header cell
};
// H has no entry because it is cut off before lookup, so a second H in a layout is refused as an
// unknown letter.
constexpr TLetter kLetters[] = {{u'S', 127}, {u'E', 402}, {u'B', 1380}, {u'P', 616}, {u'I', 617}, {u'h', 618}};

const TLetter *Letter(char16_t c)
{
    for (const TLetter &l : kLetters)
        if (l.letter == c)
            return &l;
    return nullptr;
}

struct TBlock {
    int row1, column1, row2, column2;
    TSheetAppData *sheet;
    CApp *app;
};

// The block named by the unevaluated first argument: 0, error 47 for
// anything but a reference to cells of a Spreadsheet, error 24 for whole
// rows or columns.
TErrorCode ReadBlock(TEvalContext *context, const TVexaObj *arg, TBlock *out)
{
    if (!IsObjectOfType(arg, ObjCall))
        return ErrBadArgumentType;
    const auto *call = reinterpret_cast<const TCallObj *>(arg);
    // A call may carry no descriptor yet. Its name is then resolved here, and a dynamic descriptor
    // obtained that way has to be freed before returning; the call's own is left alone.
    const TBuiltinDesc *desc = call->desc;
    const TBuiltinDesc *resolved = nullptr;
    if (!desc && call->leading && ResolveName(context, call->leading, &resolved, false, false))
        desc = resolved;
    TErrorCode code = ErrNone;
    if (!desc || desc->handler != EvaluateReference || !(desc->flags & BuiltinDynamic)) {
        code = ErrBadArgumentType;
    } else {
        // Each corner is packed into one word, row in the low 16 bits and column above: 0x00020003
        // is row 3, column 2.
        out->row1 = static_cast<int>(desc->parameter & 0xFFFF);
        out->column1 = static_cast<int>(desc->parameter >> 16);
        out->row2 = static_cast<int>(desc->topic & 0xFFFF);
        out->column2 = static_cast<int>(desc->topic >> 16);
        out->app = desc->owner ? SpreadsheetApp(const_cast<TAppHandle *>(desc->owner)) : CurrentSpreadsheetApp();
        out->sheet = SheetOf(out->app);
        if (!out->row1 || !out->column1 || !out->row2 || !out->column2 || !out->sheet)
            code = ErrInvalidInput;
    }
    // Comes after the last use of desc, which may be this same object.
    if (resolved && (resolved->flags & BuiltinDynamic))
        FreeDescriptor(resolved);
    return code;
}

// Where the callback writes and what the function answers.
struct TAmortWrite {
    TSheetAppData *sheet;
    std::u16string_view letters;   // the row letters, H left out
    int row;
    int lastRow;
    int column1;
    TVexaObj *result;              // the first text or value produced
};

// The first value produced is kept as the function's answer and not written to a cell; later ones
// go to their cells. Callers advance the column either way, so the layout does not shift. A value
// past the last column is released, as nothing else would hold it.
void Produce(TAmortWrite &w, int column, TVexaObj *value)
{
    if (!w.result) {
        w.result = value;
        return;
    }
    if (column <= SheetColumnCount)
        WriteCell(*w.sheet, w.row, column, value);
    else
        ReleaseObject(value);
}

// Called by AmortizeReal for a group of payments. Letters are handled left to right, and a space
// takes no column, so "S B" puts B right beside S.
TErrorCode WriteRow(void *user, const TBcdReal *start, const TBcdReal *end, const TBcdReal *balance,
                    const TBcdReal *principal, const TBcdReal *interest)
{
    auto &w = *static_cast<TAmortWrite *>(user);
    int column = w.column1;
    for (char16_t c : w.letters) {
        const TBcdReal *value = nullptr;
        switch (c) {
        case u'S': value = start; break;
        case u'E': value = end; break;
        case u'B': value = balance; break;
        case u'P': value = principal; break;
        case u'I': value = interest; break;
        case u'h': Produce(w, column++, TextObject(GetStringById(kPeriodText))); continue;
        default: continue;
        }
        Produce(w, column++, NewRealObject(value, 0, false));
    }
    // ErrUserAbort is the way to stop when the block is full, and AmortFunction counts it as
    // success. With a header and rows 2 to 5, data fills rows 3, 4 and 5; then row 6 exceeds
    // lastRow.
    return ++w.row > w.lastRow ? ErrUserAbort : ErrNone;
}

bool ReadReal(const TVexaObj *arg, TBcdReal *out) { return GetRealValue(arg, out); }

bool ReadInt(const TVexaObj *arg, std::int32_t *out)
{
    // The first call has no output and acts as a test, so out is passed on only when that
    // succeeds.
    return GetIntValue(arg, nullptr, false) && GetIntValue(arg, out, false);
}

} // namespace

TVexaObj *AmortFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TEvalContext *context = HandlerContext(args, argc);
    int n = argc;
    std::u16string_view layout = kDefaultLayout;
    // A trailing string is taken as the layout and dropped from n, so the checks below count the
    // other arguments alone. An empty string is not taken and stays counted. The layout views the
    // argument's own text without copying it.
    if (n > 0 && IsObjectOfType(args[n - 1], ObjString) && StringLength(args[n - 1]) > 0) {
        layout = std::u16string_view(StringText(args[n - 1]), static_cast<std::size_t>(StringLength(args[n - 1])));
        --n;
    }
    TBlock block{};
    if (n < 1)
        return ErrorObject(ErrInvalidInput);
    if (const TErrorCode code = ReadBlock(context, args[0], &block))
        return ErrorObject(code);
    if (n < 5 || n > 10)
        return ErrorObject(ErrInvalidInput);
    // Slots 0 to 3 hold N, I%YR, PV and PMT, 4 PPYR, 5 CPYR and 6 the group size.
    TBcdReal p[7]{};
    for (int i = 0; i < 4; ++i)
        if (!ReadReal(args[1 + i], &p[i]))
            return ErrorObject(ErrInvalidInput);
    p[4] = realv::Int(12);
    if (n > 5 && !ReadReal(args[5], &p[4]))
        return ErrorObject(ErrInvalidInput);
    // CPYR and group size follow PPYR unless given: with PPYR 4 and nothing after it, interest
    // compounds 4 times a year and a row covers 4 payments.
    p[5] = p[6] = p[4];
    for (int i = 5; i < 7; ++i)
        if (n > i + 1 && !ReadReal(args[i + 1], &p[i]))
            return ErrorObject(ErrInvalidInput);
    std::int32_t beginning = 0, digits = g_system ? g_system->GetDigits() : 2;
    if ((n > 8 && !ReadInt(args[8], &beginning)) || (n > 9 && !ReadInt(args[9], &digits)) || digits < 0)
        return ErrorObject(ErrInvalidInput);

    // Every letter is checked before anything is written.
    const bool header = layout.front() == u'H';
    const std::u16string_view letters = header ? layout.substr(1) : layout;
    int columns = 0;
    for (char16_t c : letters) {
        // Spaces pass only without a header, because the header loop below looks up each letter
        // and uses the result without a null test.
        if (c == u' ' && !header)
            continue;
        if (!Letter(c))
            return ErrorObject(ErrInvalidInput);
        ++columns;
    }
    TAmortWrite w{block.sheet, letters, block.row1 + (header ? 1 : 0), block.row2, block.column1, nullptr};
    // A one-row block grows downwards: at row 1 with a header, data starts at row 2 and may reach
    // row 1002, or the sheet's last row if that comes first.
    if (block.row1 == block.row2)
        w.lastRow = std::min(w.row + kSingleRowSpan, SheetRowCount);
    // The layout may be wider than the block: six columns from column 3 reach column 8. A layout
    // of "H" alone still counts as one column.
    const int lastColumn = std::max(block.column2, block.column1 + std::max(columns, 1) - 1);
    // Checks the whole area that may be written, including grown rows and extra columns, before
    // the app is marked changed.
    if (BlockBeingEvaluated(*block.sheet, block.row1, block.column1, std::max(w.lastRow, block.row2), lastColumn))
        return ErrorObject(ErrInvalidInput);
    MarkChanged(block.app);

    // Borrows w.row for the header row and then puts the data row back. The first header becomes
    // the function's answer through Produce.
    if (header) {
        const int row = w.row;
        w.row = block.row1;
        int column = block.column1;
        for (char16_t c : letters)
            Produce(w, column++, TextObject(GetStringById(Letter(c)->header)));
        w.row = row;
    }
    TErrorCode status = ErrNone;
    // With a header on the sheet's last row there is no room for data. WriteRow tests the limit
    // only after writing, so the call has to be skipped here.
    if (w.row <= w.lastRow)
        status = AmortizeReal(&RealOne, &p[6], &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], beginning ? 1 : 0,
                              static_cast<std::uint32_t>(digits), WriteRow, &w);
    // On a real failure the kept first value is not returned, so it is released here.
    if (!RoutineSucceeded(status) && status != ErrUserAbort) {
        ReleaseObject(w.result);
        return ErrorObject(status);
    }
    // Nothing was produced if the layout was only "H" or spaces; the shared empty value is then
    // returned.
    return w.result ? w.result : g_emptyValue;
}

} // namespace spreadsheet
