// The Numeric view: one row per measure, its name (or its expression when
// it has none) and its value, scrolled sideways when wide. Typing an
// expression adds or redefines a measure; the "Label" key names one.
#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include "Tamsk/apps/geometry/geo_list_menus.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"

#include <algorithm>

using namespace geometry;

namespace {

constexpr std::uint32_t kStringSyntax = 1413;
constexpr std::uint32_t kStringLabel = 2814;
constexpr int kHelpNumeric = 107;

} // namespace

CGeoNum2::CGeoNum2(Cbitmap *parentNode, int px, int py, int w, int h)
    : CGeoView(parentNode, px, py, w, h, &TGeoAppData::numericViewState)
{
    // Measures may have gone since the view was last open.
    GeoClampListState(state, GetRowCount(), height, LastPart());
    SetHelpTopic(kHelpNumeric);
    appData->EvaluateMeasures(false);
}

CGeoNum2::~CGeoNum2() = default;

int CGeoNum2::GetRowCount() { return appData->MeasureCount(); }

void CGeoNum2::GetRow(int i, TGeoRowTexts &row)
{
    if (i < 0 || i >= GetRowCount())
        return;
    const TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(i)];
    row.detail = GeoPrintedValue(m.definition.Get());
    row.first = m.name[0] ? std::u16string(m.name) : row.detail;
    row.second = GeoPrintedValue(m.value.Get());
    row.checked = (m.measureFlags & 1) != 0;
    row.colour = m.colour;
}

bool CGeoNum2::DeleteRow(int i)
{
    if (i < 0 || i >= GetRowCount())
        return false;
    appData->DeleteMeasure(i);
    return true;
}

bool CGeoNum2::MoveRow(int a, int b)
{
    const int n = GetRowCount();
    if (a < 0 || b < 0 || a >= n || b >= n || a == b)
        return false;
    GeoMoveItem(appData->measures, a, b);
    // The text offsets go with their rows.
    if (static_cast<int>(rowScroll.size()) == n)
        GeoMoveItem(rowScroll, a, b);
    flags |= kFlagNeedsRepaint;
    return true;
}

void CGeoNum2::SetChecked(int i, int mode)
{
    if (i < 0 || i >= GetRowCount())
        return;
    TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(i)];
    if (mode == 0)
        m.measureFlags ^= 1;
    else if (mode == 1)
        m.measureFlags |= 1;
    else
        m.measureFlags &= static_cast<std::uint8_t>(~1u);
}

void CGeoNum2::SetColour(int i, std::uint16_t colour)
{
    if (std::uint16_t *field = GetColourField(i))
        *field = colour;
}

std::uint16_t *CGeoNum2::GetColourField(int i)
{
    if (i < 0 || i >= GetRowCount())
        return nullptr;
    return &appData->measures[static_cast<std::size_t>(i)]->colour;
}

std::u16string CGeoNum2::GetEditText(int i, int)
{
    if (i < 0 || i >= GetRowCount())
        return u"";
    return GeoPrintedValue(appData->measures[static_cast<std::size_t>(i)]->definition.Get());
}

int CGeoNum2::CommitText(int, const char16_t *text, bool newRow, int row, int *errorAt)
{
    TCasRef expression = GeoParseDefinition(text, errorAt);
    if (!expression.Get())
        return kStringSyntax;
    if (newRow || row >= GetRowCount()) {
        appData->AddMeasure(expression.Get(), row);
        return 0;
    }
    TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(row)];
    m.definition = std::move(expression);
    m.Evaluate();
    return 0;
}

const char16_t *CGeoNum2::ThirdKeyLabel() { return UiString(kStringLabel); }

void CGeoNum2::ThirdKey() { StartNaming(); }

void CGeoNum2::StartNaming()
{
    const int r = SelectedRow();
    if (r >= GetRowCount() || editing)
        return;
    namedRow = r;
    if (OpenEntry(appData->measures[static_cast<std::size_t>(r)]->name, &GeoListConfirmMenu()))
        naming = true;
}

void CGeoNum2::CommitNaming()
{
    CCommandLine *line = SystemCommandLine();
    if (line && namedRow >= 0 && namedRow < GetRowCount()) {
        TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(namedRow)];
        const std::u16string text = std::u16string(line->Text() ? line->Text() : u"").substr(0, GeoNameUnits - 1);
        std::fill(std::begin(m.name), std::end(m.name), u'\0');
        std::copy(text.begin(), text.end(), m.name);
        m.textCached = 0;
    }
    CancelEdit();
}

bool CGeoNum2::CommitEdit()
{
    if (!naming)
        return CGeoView::CommitEdit();
    CommitNaming();
    return true;
}

void CGeoNum2::CancelEdit()
{
    naming = false;
    namedRow = -1;
    CGeoView::CancelEdit();
}

bool CGeoNum2::Copy(TTextBuffer &buffer)
{
    for (const auto &m : appData->measures) {
        std::u16string line;
        if (m->name[0]) {
            line += u'[';
            line += m->name;
            line += u"] ";
        }
        line += GeoPrintedValue(m->definition.Get());
        line += u"= ";
        line += GeoPrintedValue(m->value.Get());
        line += GeoCopyLineEnd((m->measureFlags & 1) != 0, m->colour);
        if (!AppendToTextBuffer(line.c_str(), buffer))
            return false;
    }
    return true;
}
