/*
 * Converts between matrix text and matrix blocks for the tests. Build splits the text into rows
 * and items, lets ParseItem separate real and imaginary parts, and fills a new block only once the
 * whole text is read, because the element type and size must be known at allocation. ShowMatrix
 * goes the other way and prints each element through ShortReal.
 */
#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

struct TItem {
    std::string re, im;
};

// Splits "a+bi" into its parts; a sign that follows an 'E' belongs to the
// exponent.
TItem ParseItem(const std::string &text)
{
    if (text.empty() || text.back() != 'i')
        return {text, ""};
    const std::string body = text.substr(0, text.size() - 1);
    // Scans from the right and stops at index 1, so a leading sign stays with its number. For
    // "1-2E-5i" the minus after E is passed over and the split falls at index 1, giving "1" and
    // "-2E-5".
    for (std::size_t p = body.size(); p-- > 1;) {
        if ((body[p] == '+' || body[p] == '-') && body[p - 1] != 'E' && body[p - 1] != 'e') {
            std::string im = body.substr(p);
            if (im == "+" || im == "-")
                im += "1";
            return {body.substr(0, p), im[0] == '+' ? im.substr(1) : im};
        }
    }
    std::string im = body.empty() || body == "+" ? "1" : (body == "-" ? "-1" : body);
    return {"0", im};
}

MatrixBlock Build(const std::string &text, bool vector)
{
    std::vector<std::vector<TItem>> rows(1);
    bool complex = false;
    std::string token;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        std::istringstream row(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // The first row already exists, so a new one is added only after a filled one.
        if (!rows.back().empty())
            rows.emplace_back();
        while (row >> token) {
            rows.back().push_back(ParseItem(token));
            // One item with an imaginary part, even "2+0i", makes the whole matrix complex.
            complex = complex || !rows.back().back().im.empty();
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::uint32_t r = static_cast<std::uint32_t>(rows.size());
    const std::uint32_t c = static_cast<std::uint32_t>(rows[0].size());
    MatrixBlock m(NewMatrix(vector ? 1 : 2, r, c, MatrixFillZero, complex));
    for (std::uint32_t i = 0; i < r; ++i) {
        // The first row sets the width. The block is already owned by m, so the throw releases it.
        if (rows[i].size() != c)
            throw std::invalid_argument("ragged matrix: " + text);
        for (std::uint32_t j = 0; j < c; ++j) {
            const TItem &item = rows[i][j];
            if (complex) {
                const TBcdComplex z{R(item.re), R(item.im.empty() ? "0" : item.im)};
                SetComplexMatrixElement(m.get(), i, j, &z);
            } else {
                const TBcdReal x = R(item.re);
                SetRealMatrixElement(m.get(), i, j, &x);
            }
        }
    }
    return m;
}

} // namespace

MatrixBlock M(const std::string &text) { return Build(text, false); }
MatrixBlock V(const std::string &text) { return Build(text, true); }

std::string ShortReal(const TBcdReal &x)
{
    switch (x.kind) {
    case KindUndefined: return "undef";
    case KindPlusInfinity: return "inf";
    case KindMinusInfinity: return "-inf";
    default: break;
    }
    // Zero leaves early because stripping trailing zeros below would leave no digit at all.
    if ((x.mantissa >> 32) == 0)
        return "0";
    std::string digits;
    for (int i = 1; i <= 15; ++i)
        digits += static_cast<char>('0' + RealDigit(&x, i));
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string s = x.kind == KindNegative ? "-" : "";
    const int e = x.exponent;
    const int n = static_cast<int>(digits.size());
    // The exponent is that of the first digit. Digits "12" with exponent 2 need one more zero for
    // "120"; with exponent 0 they become "1.2", and with exponent -2 "0.012".
    if (e >= 0 && e < 15) {
        if (n <= e + 1)
            return s + digits + std::string(static_cast<std::size_t>(e + 1 - n), '0');
        return s + digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + digits.substr(static_cast<std::size_t>(e + 1));
    }
    if (e < 0 && e >= -6)
        return s + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    s += digits.substr(0, 1);
    if (n > 1)
        s.append(".").append(digits, 1);
    return s.append("E").append(std::to_string(e));
}

std::string ShowMatrix(const TVexaMatrice *m)
{
    std::string text;
    for (std::uint32_t r = 0; r < m->rows; ++r) {
        if (r)
            text += ";";
        for (std::uint32_t c = 0; c < m->columns; ++c) {
            if (c)
                text += " ";
            TBcdComplex z;
            GetComplexMatrixElement(m, r, c, &z);
            text += ShortReal(z.re);
            if (IsComplexMatrix(m)) {
                const std::string im = ShortReal(z.im);
                text += (im[0] == '-' ? "" : "+") + im + "i";
            }
        }
    }
    return text;
}
