/*
 * Recomputes the interval engine's constants and some sample operations and sets their bits
 * against a fixed table. The row number ties everything together: ComputeReportRow gives the value
 * for a row, TLine::FromDouble splits it, and PaintRow draws it over the entry of g_reportRows
 * with the same index. OnKey only changes the page and sets the repaint flag; Paint clears the
 * flag and draws the page, with nextY carrying the vertical position from row to row. The window
 * lives on the heap and deletes itself on Esc.
 */
#include "Tamsk/plot/implicit/ia_report.h"

#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_registers.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// No finite double has this exponent, and a 53-bit significand cannot reach 2^63, so an infinity
// is never mistaken for a finite value.
constexpr std::int32_t kInfiniteExponent = INT32_MIN;
constexpr std::uint64_t kInfiniteMantissa = 0x8000000000000000ull;
constexpr std::uint16_t kBackground = 0x0140;
constexpr std::uint16_t kHighlight = 0x4000;
constexpr std::uint16_t kByteBit = 0x7E1F;
constexpr std::uint16_t kWhite = 0x7FFF;
constexpr std::uint16_t kGreen = 0x03E0;
constexpr std::uint16_t kCorner = 0x3180;
constexpr int kKeyMinus = 45, kKeySpace = 49, kKeyPlus = 50;

// Shared by all report windows and null until a hook is set; PaintRow tests it before each use.
TReportLogHook g_log = nullptr;

constexpr TLine L(const char *sign, std::int32_t e, std::uint64_t m) { return {sign, e, m}; }

// One interval operation on entries; the first result.
TIntervalEntry Op(void (*op)(const TIntervalEntry &, const TIntervalEntry &, TIntervalResults &), TIntervalEntry a,
                  TIntervalEntry b)
{
    TIntervalResults out;
    op(a, b, out);
    // An operation without a result becomes NaN, which FromDouble marks with "?". No reference has
    // that sign, so the row shows up as different.
    return out.count ? out.entries[0] : TIntervalEntry{NAN, NAN, 0, 0, 0};
}

// Gives IntervalDiv the signature that Op expects. The divisors used here are 3 and 7, so the
// quotient does not split into branches.
void Div(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out) { IntervalDiv(a, b, out, NoBranchBit); }

TIntervalEntry Point(double v) { return PointEntry(v); }

// [1, 1] / [3, 3] through registers, as the interpreter divides.
TIntervalEntry RegisterQuotient()
{
    // Three registers: two operands and the quotient. The table expects the same bits as for the
    // direct division in the next pair of rows, so a difference in this pair alone points to the
    // registers rather than to the division.
    TIntervalRegisters regs;
    regs.Init(3);
    const double values[2] = {1.0, 3.0};
    regs.SetPoints(2, values);
    regs[2].Clear();
    TIntervalResults out;
    IntervalDiv(regs[0].entries[0], regs[1].entries[0], out, NoBranchBit);
    regs[2].AppendAll(out);
    return regs[2].count ? regs[2].entries[0] : TIntervalEntry{NAN, NAN, 0, 0, 0};
}

} // namespace

// The order is fixed by ComputeReportRow: entries 0 to 21 follow its constants array, and after
// them come pairs with the lower bound at the even index and the upper at the odd one. A new row
// has to be added in both places. For a negative interval such as i_div13s1, the lower bound has
// the larger mantissa.
const TReportRow g_reportRows[ReportRowCount] = {
    {"N_Infinity", L("+", kInfiniteExponent, kInfiniteMantissa)},
    {"N_NegInfinity", L("-", kInfiniteExponent, kInfiniteMantissa)},
    {"N_Max", L("+", 1023, 0x1FFFFFFFFFFFFF)},
    {"N_NegMax", L("-", 1023, 0x1FFFFFFFFFFFFF)},
    {"N_2_32", L("+", 32, 0x10000000000000)},
    {"N_2_64", L("+", 64, 0x10000000000000)},
    {"N_Pi", L("+", 1, 0x1921FB54442D18)},
    {"N_p5_Pi", L("+", 0, 0x1921FB54442D18)},
    {"N_2_Pi", L("+", 2, 0x1921FB54442D18)},
    {"N_1p5_Pi", L("+", 2, 0x12D97C7F3321D2)},
    {"N_2p5_Pi", L("+", 2, 0x1F6A7A2955385E)},
    {"N_3p5_Pi", L("+", 3, 0x15FDBBE9BBA775)},
    {"NI_180_dPi_lower", L("+", 5, 0x1CA5DC1A63C1F7)},
    {"NI_180_dPi_upper", L("+", 5, 0x1CA5DC1A63C1F8)},
    {"NI_Pi_d180_lower", L("+", -6, 0x11DF46A2529D39)},
    {"NI_Pi_d180_upper", L("+", -6, 0x11DF46A2529D3A)},
    {"NI_Pi_lower", L("+", 1, 0x1921FB54442D18)},
    {"NI_Pi_upper", L("+", 1, 0x1921FB54442D19)},
    {"NI_p5_Pi_lower", L("+", 0, 0x1921FB54442D18)},
    {"NI_p5_Pi_upper", L("+", 0, 0x1921FB54442D19)},
    {"NI_2_Pi_lower", L("+", 2, 0x1921FB54442D18)},
    {"NI_2_Pi_upper", L("+", 2, 0x1921FB54442D19)},
    {"r_div13_lower", L("+", -2, 0x15555555555555)},
    {"r_div13_upper", L("+", -2, 0x15555555555556)},
    {"i_div13_lower", L("+", -2, 0x15555555555555)},
    {"i_div13_upper", L("+", -2, 0x15555555555556)},
    {"i_div13pp5_lower", L("+", -1, 0x1AAAAAAAAAAAAA)},
    {"i_div13pp5_upper", L("+", -1, 0x1AAAAAAAAAAAAB)},
    {"i_div13p1_lower", L("+", 0, 0x15555555555555)},
    {"i_div13p1_upper", L("+", 0, 0x15555555555556)},
    {"i_div13s1_lower", L("-", -1, 0x15555555555556)},
    {"i_div13s1_upper", L("-", -1, 0x15555555555555)},
    {"i_div13x3_lower", L("+", -1, 0x1FFFFFFFFFFFFF)},
    {"i_div13x3_upper", L("+", 0, 0x10000000000001)},
    {"i_div13p3_lower", L("+", 1, 0x1AAAAAAAAAAAAA)},
    {"i_div13p3_upper", L("+", 1, 0x1AAAAAAAAAAAAB)},
    {"i_div37_lower", L("+", -2, 0x1B6DB6DB6DB6DB)},
    {"i_div37_upper", L("+", -2, 0x1B6DB6DB6DB6DC)},
    {"i_div37x5_lower", L("+", 1, 0x11249249249248)},
    {"i_div37x5_upper", L("+", 1, 0x1124924924924A)},
};

TLine TLine::FromDouble(double x)
{
    if (std::isnan(x))
        return {"?", 0, 0};
    // NaN has to be handled before this, because x >= 0 is false for it and would give "-".
    // Negative zero passes the comparison and gets "+".
    const char *sign = x >= 0 ? "+" : "-";
    if (std::isinf(x))
        return {sign, kInfiniteExponent, kInfiniteMantissa};
    // Zero is taken out before logb, which gives minus infinity for it, a value that cannot be
    // converted to int.
    if (x == 0)
        return {sign, 0, 0};
    // Scaling by 52 - e puts the leading one at bit 52. For 3, e is 1 and the mantissa is 3 * 2^51
    // = 0x18000000000000.
    const int e = int(std::logb(x));
    return {sign, e, std::uint64_t(std::ldexp(std::fabs(x), 52 - e))};
}

bool TLine::operator==(const TLine &o) const
{
    return std::strcmp(sign, o.sign) == 0 && exponent == o.exponent && mantissa == o.mantissa;
}

double ComputeReportRow(int row)
{
    // These must stay in the order of the first 22 table entries, as the row number indexes both.
    const double constants[22] = {N_Infinity,       N_NegInfinity,    N_Max,           N_NegMax,        N_2_32,
                                  N_2_64,           N_Pi,             N_p5_Pi,         N_2_Pi,          N_1p5_Pi,
                                  N_2p5_Pi,         N_3p5_Pi,         NI_180_dPi_lower, NI_180_dPi_upper, NI_Pi_d180_lower,
                                  NI_Pi_d180_upper, NI_Pi_lower,      NI_Pi_upper,     NI_p5_Pi_lower,  NI_p5_Pi_upper,
                                  NI_2_Pi_lower,    NI_2_Pi_upper};
    if (row < 0 || row >= ReportRowCount)
        return NAN;
    if (row < 22)
        return constants[row];
    TRoundingSaver saver;
    // The pairs start at the even row 22, so an odd row is an upper bound. Row 27 has (27 - 22) /
    // 2 = 2, which is the upper bound of 1/3 + 0.5.
    const bool upper = (row & 1) != 0;
    TIntervalEntry v;
    const TIntervalEntry q = Op(Div, Point(1), Point(3));
    switch ((row - 22) / 2) {
    case 0: v = RegisterQuotient(); break;
    case 1: v = q; break;
    case 2: v = Op(IntervalAdd, q, Point(0.5)); break;
    case 3: v = Op(IntervalAdd, q, Point(1)); break;
    case 4: v = Op(IntervalSub, q, Point(1)); break;
    case 5: v = Op(IntervalMul, q, Point(3)); break;
    case 6: v = Op(IntervalAdd, q, Point(3)); break;
    case 7: v = Op(Div, Point(3), Point(7)); break;
    default: v = Op(IntervalMul, Op(Div, Point(3), Point(7)), Point(5)); break;
    }
    return upper ? v.hi : v.lo;
}

// The columns returned are the x positions where DrawLineBits puts the digits, so the two must
// change together. Mantissas ending in 0x55 and 0x56 first differ at bit 1, which is i = 51 and
// column 7 + 255 = 262.
int FirstDifferenceColumn(const TLine &computed, const TLine &reference)
{
    if (std::strcmp(computed.sign, reference.sign) != 0)
        return 0;
    for (int i = 0; i < 53; ++i) {
        const int bit = 52 - i;
        if (((computed.mantissa >> bit) & 1) != ((reference.mantissa >> bit) & 1))
            return 7 + 5 * i;
    }
    // The exponent is compared last because it stands to the right of the digits. An infinity
    // against 0 is found only here, since its one set bit lies above the 53 compared.
    return computed.exponent != reference.exponent ? 277 : 999;
}

// The text is cut to size if the buffer is too small, and is still terminated when size is above
// 0.
void FormatReportLine(const char *name, const TLine &line, char *out, int size)
{
    std::snprintf(out, std::size_t(size), "static const TLine tl_%s = { L\"%s\", %d, 0x%llX};\r\n", name, line.sign,
                  int(line.exponent), static_cast<unsigned long long>(line.mantissa));
}

void SetReportLogHook(TReportLogHook hook) { g_log = hook; }

CIAReport::CIAReport() : Cwindow(g_desktop, 0, 0, g_desktop ? g_desktop->width : 320, g_desktop ? g_desktop->height : 240)
{
    if (g_desktop) {
        // The old focus has to be read before SetFocus(this), or the report would remember itself
        // and have nothing to give back.
        m_previous = g_desktop->Focus();
        g_desktop->HideCursor();
        g_desktop->SetFocus(this);
        g_desktop->MoveChild(this, 0);
    }
    flags |= kFlagNeedsRepaint;
}

// Hands the focus back to the window that had it. m_previous is a plain pointer, so that window
// has to outlive the report.
CIAReport::~CIAReport()
{
    if (g_desktop) {
        g_desktop->HideCursor();
        if (m_previous && m_previous != this)
            g_desktop->SetFocus(m_previous);
    }
}

CIAReport *OpenIAReport()
{
    if (!g_desktop)
        return nullptr;
    // The caller gets a pointer but should not delete it after Esc, as OnKey has then already
    // destroyed the object.
    return new (std::nothrow) CIAReport();
}

namespace {

void DrawSmall(Cwindow *w, const char *text, int x, int y, std::uint16_t colour)
{
    // Holds 63 characters and the terminator; longer text is cut. The cast to unsigned char keeps
    // bytes above 127 from being sign-extended.
    char16_t wide[64];
    int i = 0;
    for (; text[i] && i < 63; ++i)
        wide[i] = char16_t(static_cast<unsigned char>(text[i]));
    wide[i] = 0;
    w->DrawText(wide, x, y, TextOptions(0x1FF, 0, colour, kBackground));
}

void DrawLineBits(Cwindow *w, const TLine &line, int y, bool reference)
{
    DrawSmall(w, line.sign, 0, y, reference ? kGreen : kWhite);
    for (int i = 0; i < 53; ++i) {
        const int bit = 52 - i;
        const char *text = (line.mantissa >> bit) & 1 ? "1" : ".";
        // Bits 48, 40 and so on down to 0 are tinted to make the 53 digits easier to count; the
        // reference line stays in one colour.
        const std::uint16_t colour = reference ? kGreen : (bit % 8 == 0 ? kByteBit : kWhite);
        DrawSmall(w, text, 7 + 5 * i, y, colour);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(line.exponent));
    DrawSmall(w, number, 277, y, reference ? kGreen : kWhite);
}

} // namespace

void CIAReport::PaintRow(int row)
{
    const TReportRow &r = g_reportRows[row];
    const TLine t = TLine::FromDouble(ComputeReportRow(row));
    // The first two rows, the infinities, are never highlighted.
    const bool on = highlight && row >= 2;
    if (on) {
        // The highlight is filled before the text so that the digits are drawn over it. Column 999
        // means no difference and fails the width test on a screen of ordinary size.
        const int column = FirstDifferenceColumn(t, r.reference);
        if (column < width)
            FillRectAlpha(column, nextY + 4, width - column, 28, kHighlight, 255);
    }
    DrawSmall(this, r.name, 0, nextY, kWhite);
    nextY += 10;
    DrawLineBits(this, t, nextY, false);
    nextY += 10;
    DrawLineBits(this, r.reference, nextY, true);
    nextY += 10;
    // Runs whenever the row is painted, so turning back to a page logs its lines again.
    if (g_log) {
        char line[160];
        FormatReportLine(r.name, t, line, sizeof line);
        g_log(line);
    }
}

void CIAReport::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    flags &= ~kFlagNeedsRepaint;
    FillRectAlpha(0, 0, width, height, kBackground, 255);
    // PaintRow moves nextY down by 30 for each row, so without this reset a repaint would start
    // below the last one. Eight rows fill 240 pixels.
    nextY = 0;
    // Page 4 covers rows 32 to 39. PaintRow does not check the index, so pages times rows per page
    // must not exceed ReportRowCount.
    for (int i = 0; i < ReportRowsPerPage; ++i)
        PaintRow(page * ReportRowsPerPage + i);
    FillTriangle(320, 210, 290, 240, 320, 240, kCorner, kCorner, kCorner, 255, nullptr, 0, 0, 0);
    // One character is enough only while the page index stays below 10.
    const char16_t number[2] = {char16_t(u'0' + page), 0};
    Cbitmap::DrawText(number, 308, 222, TextOptions(0x1FF, 4, kWhite, ThemeColour(kThemeBackground), text_option::kFillBackground));
}

bool CIAReport::OnKey(TEvent *event)
{
    if (!event->IsKey())
        return true;
    switch (event->key) {
    case kKeyEsc: {
        // After delete this no member may be touched, so the desktop is held in a local and the
        // function returns without using page or flags.
        Cbitmap *desktop = g_desktop;
        delete this;
        if (desktop)
            MarkTreeDirty(desktop);
        return true;
    }
    case kKeyLeft:
    case kKeyBackspace:
    case kKeyMinus:
        // Adding the count before subtracting keeps the operand of % from going negative: page 0
        // gives 4 % 5 = 4.
        page = (page + ReportPageCount - 1) % ReportPageCount;
        flags |= kFlagNeedsRepaint;
        return true;
    case kKeyRight:
    case kKeySpace:
    case kKeyPlus:
        page = (page + 1) % ReportPageCount;
        flags |= kFlagNeedsRepaint;
        return true;
    default:
        return true;
    }
}
