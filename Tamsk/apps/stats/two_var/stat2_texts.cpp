/*
 * Produces the texts of the expression slots and of the fit models. Names and templates come from
 * one table indexed by fit type, and BuildFitText writes a computed fit by sending coefficients
 * and fixed pieces through a bounded writer. It joins terms with a plain "+" whatever the sign of
 * the next coefficient, then lets TidySigns merge the doubled signs.
 */
#include "Tamsk/apps/stats/two_var/stat2_texts.h"

#include "Tamsk/apps/stats/core/stat_slot_texts.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/plot/view/plot_helpers.h"

#include <cstring>

namespace stat2 {

namespace {

struct TFitRow {
    std::uint32_t nameId;
    const char16_t *templateText;
    int minimumPoints;
};

// The row index is the fit type, and BuildFitText's cases use the same numbers, so a row can't be
// moved without changing the switch as well.
constexpr TFitRow kFits[FitTypeCount] = {
    {465, u"M*X+B", 2},
    {466, u"M*LN(X)+B", 2},
    {467, u"B*e^(M*X)", 2},
    {468, u"B*X^M", 2},
    {474, u"B*M^X", 2},
    {475, u"M/X+B", 2},
    {473, u"L/(1+A*e^(-B*X))", 4},
    {469, u"A*X\u00B2+B*X+C", 3},
    {470, u"A*X^3+B*X\u00B2+C*X+D", 4},
    {471, u"A*X^4+B*X^3+C*X\u00B2+D*X+E", 5},
    {476, u"A*SIN(B*X+C)+D", 4},
    {477, u"F1(X)", 2},
};

// Appends to a bounded text.
class TFitWriter {
public:
    // Clears the whole buffer, so the text is terminated at every moment and no method has to
    // write the closing zero.
    explicit TFitWriter(char16_t *out) : m_out(out) { std::memset(out, 0, FitTextUnits * sizeof(char16_t)); }
    void Text(const char16_t *s)
    {
        // Stops at 255 units to keep the last zero; a longer text is cut off without notice.
        while (*s && m_used + 1 < FitTextUnits)
            m_out[m_used++] = *s++;
    }
    void Real(const TBcdReal &r)
    {
        char16_t buffer[FormatRealBufferSize];
        CCalcPrintData standard(true);
        FormatReal(&r, buffer, &standard);
        Text(buffer);
    }
    // Writes a single digit, so n must be 0 to 9; the polynomial case passes exponents 2 to 4.
    void Int(int n)
    {
        const char16_t digit[2] = {static_cast<char16_t>(u'0' + n), 0};
        Text(digit);
    }
    // Writes over the last unit.
    void Back()
    {
        if (m_used)
            m_out[--m_used] = 0;
    }

private:
    char16_t *m_out;
    std::size_t m_used = 0;
};

bool IsMinus(char16_t c) { return c == u'-' || c == u'\u2212'; }

} // namespace

const char16_t *DisplayText(TStat2VarAppData &data, int analysis, int j, bool form)
{
    // Three slots per analysis: analysis 2, slot 1 is entry 7.
    const int k = 3 * analysis + j;
    return StatSlotDisplayText({data.analysisWord, data.textForms, data.cachedTexts}, data.slots[k], k, form);
}

std::uint32_t FitTypeNameId(int type) { return type >= 0 && type < FitTypeCount ? kFits[type].nameId : 477; }
const char16_t *FitTemplate(int type) { return type >= 0 && type < FitTypeCount ? kFits[type].templateText : u""; }

// Works in place, which is possible because the write position never passes the read position.
// "3*X+-2" becomes "3*X-2". The merged sign is not looked at again, so "+--" ends as "--".
void TidySigns(char16_t *text)
{
    char16_t *out = text;
    for (const char16_t *in = text; *in; ++in) {
        if ((*in == u'+' || IsMinus(*in)) && IsMinus(in[1])) {
            *out++ = u'-';
            ++in;
            continue;
        }
        *out++ = *in;
    }
    *out = 0;
}

void BuildFitText(int type, const TBcdReal *coef, char16_t out[FitTextUnits])
{
    TFitWriter w(out);
    switch (type) {
    case 0: w.Real(coef[0]); w.Text(u"*X+"); w.Real(coef[1]); break;
    case 1: w.Real(coef[0]); w.Text(u"*LN(X)+"); w.Real(coef[1]); break;
    case 2: w.Real(coef[1]); w.Text(u"*e^("); w.Real(coef[0]); w.Text(u"*X)"); break;
    case 3: w.Real(coef[1]); w.Text(u"*X^"); w.Real(coef[0]); break;
    case 4: w.Real(coef[1]); w.Text(u"*"); w.Real(coef[0]); w.Text(u"^X"); break;
    case 5: w.Real(coef[0]); w.Text(u"/X+"); w.Real(coef[1]); break;
    case 6: {
        w.Real(coef[2]);
        w.Text(u"/(1+");
        w.Real(coef[0]);
        w.Text(u"*e^(-");
        // Writing a negative b after "e^(-" would give "--2", which TidySigns would shorten to
        // "-2" and so flip the exponent's sign. Instead the "-" is taken back and the magnitude
        // written: b = -2 reads "e^(2*X))".
        if (coef[1].kind == KindNegative || coef[1].kind == KindMinusInfinity) {
            // |b| over the "-": the exponent reads *e^(|b|*X).
            TBcdReal magnitude{};
            AbsReal(&coef[1], &magnitude);
            w.Back();
            w.Real(magnitude);
        } else {
            w.Real(coef[1]);
        }
        w.Text(u"*X))");
        break;
    }
    case 7:
    case 8:
    case 9: {
        // Types 7, 8 and 9 have degree 2, 3 and 4, and coef[k] belongs to the power k, so the loop
        // runs down from the highest. Each term leaves a "+" behind it, and Back removes the last
        // one.
        const int degree = type - 5;
        for (int k = degree; k >= 0; --k) {
            w.Real(coef[k]);
            if (k >= 2) {
                w.Text(u"*X^");
                w.Int(k);
            } else if (k == 1) {
                w.Text(u"*X");
            }
            w.Text(u"+");
        }
        w.Back();
        break;
    }
    case 10:
        w.Real(coef[0]);
        w.Text(u"*SIN(");
        w.Real(coef[1]);
        w.Text(u"*X+");
        w.Real(coef[2]);
        w.Text(u")+");
        w.Real(coef[3]);
        break;
    default:
        // The writer has already cleared the buffer, so type 11 and unknown types leave an empty
        // text.
        return;
    }
    TidySigns(out);
}

} // namespace stat2
