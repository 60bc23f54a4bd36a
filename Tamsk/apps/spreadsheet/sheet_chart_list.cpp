/*
 * Keeps a sheet's charts in two parallel heap arrays, packed records and source object references,
 * which share one index and the sheet's chart count. Reading decodes a record into a TSheetChart
 * copy, so a change reaches the sheet only when the copy is written back. Inserting and deleting
 * shift both arrays together, and the count must already cover a slot before the read, write and
 * source functions accept it. The two current-chart indexes are clamped when stored and again when
 * read.
 */
#include "Tamsk/apps/spreadsheet/sheet_chart_list.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kDefaultColours[ChartColourCount] = {0x7C00, 0x001F, 0x7C1F, 0x0200, 0x7FE0};

void SetText(char16_t (&field)[ChartTextUnits], std::u16string_view text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), ChartTextUnits - 1);
    // Filling first clears the tail, and copying at most 31 units leaves the terminator in place.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.data(), n, field);
}

void ReadText(tamsk::TByteReader &in, char16_t (&field)[ChartTextUnits])
{
    // All 32 units are consumed even after a terminator, so the reader stands at the next field.
    for (char16_t &c : field)
        c = static_cast<char16_t>(in.U16LE());
    field[ChartTextUnits - 1] = 0;
}

void WriteText(tamsk::TByteWriter &w, const char16_t (&field)[ChartTextUnits])
{
    // From the first terminator on only zeros go out, so stale characters behind a short text
    // never reach the record.
    bool ended = false;
    for (int i = 0; i < ChartTextUnits; ++i) {
        ended = ended || field[i] == 0 || i == ChartTextUnits - 1;
        w.U16LE(ended ? 0 : static_cast<std::uint16_t>(field[i]));
    }
}

// Does no range check; ReadChart and WriteChart test the index first.
std::uint8_t *Record(const TSheetAppData &sheet, int i)
{
    return static_cast<std::uint8_t *>(sheet.charts) + static_cast<std::size_t>(i) * spreadsheet::SheetChartBytes;
}

// The slot named by except is passed over, because NewChart calls this before that slot has a
// record of its own.
bool NameTaken(const TSheetAppData &sheet, std::u16string_view name, int except)
{
    TSheetChart other;
    for (int i = 0; i < sheet.chartCount; ++i)
        if (i != except && spreadsheet::ReadChart(sheet, i, &other) && name == other.name)
            return true;
    return false;
}

} // namespace

namespace spreadsheet {

TSheetChart DefaultChart()
{
    TSheetChart chart;
    SetText(chart.name, u"No Name");
    SetText(chart.xLabel, u"X");
    SetText(chart.yLabel, u"Y");
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), chart.colours);
    return chart;
}

int ChartSubtypeCount(std::int32_t kind) { return kind == ChartPie ? 2 : 3; }

bool ReadChart(const TSheetAppData &sheet, int i, TSheetChart *out)
{
    if (i < 0 || i >= sheet.chartCount || !sheet.charts)
        return false;
    tamsk::TByteReader in(Record(sheet, i), SheetChartBytes);
    ReadText(in, out->name);
    ReadText(in, out->xLabel);
    ReadText(in, out->yLabel);
    in.SkipPointerSlot();
    // The kind is settled first because it sets the subtype limit: a pie stored with subtype 2
    // reads back as 1.
    out->kind = std::clamp<std::int32_t>(in.I32LE(), ChartBars, ChartScatter);
    out->subtype = std::clamp<std::int32_t>(in.I32LE(), 0, ChartSubtypeCount(out->kind) - 1);
    for (std::uint16_t &c : out->colours)
        c = static_cast<std::uint16_t>(in.U16LE() & 0x7FFF);
    return in.Ok();
}

bool WriteChart(TSheetAppData &sheet, int i, const TSheetChart &chart)
{
    if (i < 0 || i >= sheet.chartCount || !sheet.charts)
        return false;
    tamsk::TByteWriter w(Record(sheet, i), SheetChartBytes);
    WriteText(w, chart.name);
    WriteText(w, chart.xLabel);
    WriteText(w, chart.yLabel);
    w.WritePointerSlot();
    w.U32LE(static_cast<std::uint32_t>(chart.kind));
    w.U32LE(static_cast<std::uint32_t>(chart.subtype));
    for (std::uint16_t c : chart.colours)
        w.U16LE(c);
    w.U16LE(0);
    return w.Ok();
}

TVexaObj *ChartSource(const TSheetAppData &sheet, int i)
{
    return i >= 0 && i < sheet.chartCount && sheet.chartSources ? sheet.chartSources[i] : nullptr;
}

void SetChartSource(TSheetAppData &sheet, int i, TVexaObj *source)
{
    if (i < 0 || i >= sheet.chartCount || !sheet.chartSources)
        return;
    // Retaining first matters when source is the object already held, since releasing could
    // otherwise drop its last reference.
    RetainObject(source);
    ReleaseObjectRef(sheet.chartSources[i]);
    sheet.chartSources[i] = source;
}

bool CanAddChart(const TSheetAppData &sheet) { return sheet.chartCount < SheetChartLimit; }

int NewChart(TSheetAppData &sheet, int at, TVexaObj *source)
{
    if (!CanAddChart(sheet))
        return -1;
    const int n = sheet.chartCount + 1;
    auto *records = static_cast<std::uint8_t *>(std::realloc(sheet.charts, static_cast<std::size_t>(n) * SheetChartBytes));
    if (!records)
        return -1;
    // Stored at once because realloc may have moved the block. If the second realloc fails, the
    // count is unchanged and the extra record is simply unused.
    sheet.charts = records;
    auto *sources = static_cast<TVexaObj **>(std::realloc(sheet.chartSources, sizeof(TVexaObj *) * n));
    if (!sources)
        return -1;
    sheet.chartSources = sources;
    // The old count is a valid position and appends. With three charts and at 1, n is 4 and two
    // entries move from 1 to 2.
    at = std::clamp(at, 0, n - 1);
    std::memmove(records + static_cast<std::size_t>(at + 1) * SheetChartBytes,
                 records + static_cast<std::size_t>(at) * SheetChartBytes,
                 static_cast<std::size_t>(n - 1 - at) * SheetChartBytes);
    std::memmove(sources + at + 1, sources + at, sizeof(TVexaObj *) * (n - 1 - at));
    // The slot still holds a copy of the pointer that moved up; left there, SetChartSource would
    // release the reference the moved entry owns.
    sources[at] = nullptr;
    // Raised before the calls below, which refuse an index at or past the count.
    sheet.chartCount = static_cast<std::uint16_t>(n);
    TSheetChart chart = DefaultChart();
    const std::u16string base = chart.name;
    for (int k = 0; NameTaken(sheet, chart.name, at) && k <= SheetChartLimit; ++k) {
        const std::string digits = std::to_string(k);
        SetText(chart.name, base + u' ' + std::u16string(digits.begin(), digits.end()));
    }
    WriteChart(sheet, at, chart);
    SetChartSource(sheet, at, source);
    return at;
}

void DeleteChart(TSheetAppData &sheet, int i)
{
    if (i < 0 || i >= sheet.chartCount)
        return;
    // Gives up the reference before the shift overwrites its pointer.
    SetChartSource(sheet, i, nullptr);
    // Deleting never empties the list: the only chart is overwritten with the default and the
    // count stays 1.
    if (sheet.chartCount == 1) {
        WriteChart(sheet, 0, DefaultChart());
        return;
    }
    auto *records = static_cast<std::uint8_t *>(sheet.charts);
    std::memmove(records + static_cast<std::size_t>(i) * SheetChartBytes,
                 records + static_cast<std::size_t>(i + 1) * SheetChartBytes,
                 static_cast<std::size_t>(sheet.chartCount - 1 - i) * SheetChartBytes);
    std::memmove(sheet.chartSources + i, sheet.chartSources + i + 1, sizeof(TVexaObj *) * (sheet.chartCount - 1 - i));
    --sheet.chartCount;
    // With four charts and an index of 3, deleting one leaves a count of 3 and the index becomes
    // 2.
    for (std::uint16_t *index : {&sheet.currentChart, &sheet.secondChart})
        if (*index >= sheet.chartCount)
            *index = static_cast<std::uint16_t>(sheet.chartCount - 1);
}

int CurrentChartIndex(const TSheetAppData &sheet, int choice)
{
    const int index = choice == 0 ? sheet.currentChart : sheet.secondChart;
    return sheet.chartCount == 0 ? 0 : std::min(index, sheet.chartCount - 1);
}

void SetCurrentChartIndex(TSheetAppData &sheet, int choice, int index)
{
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in
    // order.
    const auto clamped = static_cast<std::uint16_t>(std::clamp(index, 0, std::max(sheet.chartCount - 1, 0)));
    (choice == 0 ? sheet.currentChart : sheet.secondChart) = clamped;
}

} // namespace spreadsheet
