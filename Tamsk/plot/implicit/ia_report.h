// CIAReport is the interval engine's self-check window: it computes the
// engine's named constants and a few interval operations in their real
// rounding modes and shows each double bit by bit next to the value it
// must have, highlighting the first bit that differs. Each row also goes
// to the host log as a line of C source of the reference table, so that
// the table can be made on a machine that rounds correctly. Five pages of
// eight rows; Left/Right (and Backspace, Minus, Space, Plus) turn the
// pages, wrapping; Esc closes the window. Every key is consumed.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// One double as sign text, base-2 exponent and 53-bit significand.
struct TLine {
    const char *sign;
    std::int32_t exponent;
    std::uint64_t mantissa;

    // "+" for x >= 0, "-" below, "?" for NaN; an infinity has exponent
    // -2147483648 and mantissa 2^63; 0 and NaN exponent and mantissa 0.
    static TLine FromDouble(double x);
    bool operator==(const TLine &o) const;
};

struct TReportRow {
    const char *name;
    TLine reference;
};

inline constexpr int ReportRowCount = 40;
inline constexpr int ReportPageCount = 5;
inline constexpr int ReportRowsPerPage = 8;
extern const TReportRow g_reportRows[ReportRowCount];

// The computed value of a row of the table.
double ComputeReportRow(int row);
// The column of the first difference: 0 sign, 7 + 5 i mantissa bit 52 - i,
// 277 exponent, 999 none.
int FirstDifferenceColumn(const TLine &computed, const TLine &reference);
// The row as a line of C source, CR LF included (at least 96 chars).
void FormatReportLine(const char *name, const TLine &line, char *out, int size);

// Where the report's lines go (the desktop's log); null: nowhere.
using TReportLogHook = void (*)(const char *line);
void SetReportLogHook(TReportLogHook hook);

class CIAReport : public Cwindow {
public:
    // Full screen over the current desktop, on top, with the focus.
    CIAReport();
    ~CIAReport() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;

    int page = 0;
    bool highlight = true;
    int nextY = 0;

private:
    void PaintRow(int row);
    Cwindow *m_previous = nullptr;
};

// Opens the window (null when it cannot be made).
CIAReport *OpenIAReport();
