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

constexpr std::uint32_t kStringLabel = 2814;
constexpr int kHelpNumeric = 107;

// One text column; "Cmds" offers Cartesian, Measure and Tests.
const TGeoListDesc kNumericDesc = {&TGeoAppData::numericViewState, false, 50, 1350, 7, 0, kHelpNumeric};

void EraseMeasure(TGeoAppData &data, int index) { data.DeleteMeasure(index); }

void AddMeasure(TGeoAppData &data, const void *expression, int position) { data.AddMeasure(expression, position); }

// The reference is taken over by the move, and the measure is evaluated at once so that its value
// never belongs to the old definition.
void RedefineMeasure(TGeoAppData &, TGeoMeasure &m, TCasRef expression)
{
    m.definition = std::move(expression);
    m.Evaluate();
}

// Ties the shared record list to the measures: which vector holds the rows, which field holds
// their flags, and how a row is erased, added or redefined.
const TGeoRecordRows<TGeoMeasure> kMeasureRows = {&TGeoAppData::measures, &TGeoMeasure::measureFlags, EraseMeasure,
                                                  AddMeasure, RedefineMeasure, nullptr};

} // namespace

CGeoNum2::CGeoNum2(Cbitmap *parentNode, int px, int py, int w, int h)
    : CGeoRecordList(parentNode, px, py, w, h, kNumericDesc, kMeasureRows)
{
    // GetRow prints the stored values without computing them, so they are evaluated when the view
    // is made.
    appData->EvaluateMeasures(false);
}

CGeoNum2::~CGeoNum2() = default;

// An index outside the list leaves row as the caller passed it.
void CGeoNum2::GetRow(int i, TGeoRowTexts &row)
{
    if (i < 0 || i >= GetRowCount())
        return;
    const TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(i)];
    row.detail = GeoPrintedValue(m.definition.Get());
    // A measure without a name shows its printed definition in the name's place.
    row.first = m.name[0] ? std::u16string(m.name) : row.detail;
    row.second = GeoPrintedValue(m.value.Get());
    row.checked = (m.measureFlags & 1) != 0;
    row.colour = m.colour;
}

// Editing starts from the definition; neither the name nor the computed value is offered.
std::u16string CGeoNum2::GetEditText(int i, int)
{
    if (i < 0 || i >= GetRowCount())
        return u"";
    return GeoPrintedValue(appData->measures[static_cast<std::size_t>(i)]->definition.Get());
}

// The column is ignored, since the list has a single text column.
int CGeoNum2::CommitText(int, const char16_t *text, bool newRow, int row, int *errorAt)
{
    return CommitDefinition(text, newRow, row, errorAt);
}

const char16_t *CGeoNum2::ThirdKeyLabel() { return UiString(kStringLabel); }

void CGeoNum2::ThirdKey() { StartNaming(); }

void CGeoNum2::StartNaming()
{
    const int r = SelectedRow();
    if (r >= GetRowCount() || editing)
        return;
    // The row is fixed here because CommitNaming writes to namedRow, not to the selection at that
    // time. naming is set only if the entry line opened; otherwise CommitEdit goes on handling
    // expressions.
    namedRow = r;
    if (OpenEntry(appData->measures[static_cast<std::size_t>(r)]->name, &GeoListConfirmMenu()))
        naming = true;
}

void CGeoNum2::CommitNaming()
{
    CCommandLine *line = SystemCommandLine();
    // The row is checked again, as the list may have changed while the entry line was open.
    if (line && namedRow >= 0 && namedRow < GetRowCount()) {
        TGeoMeasure &m = *appData->measures[static_cast<std::size_t>(namedRow)];
        // One unit is kept for the terminator. An empty entry is valid and clears the name, so the
        // row shows its expression again.
        const std::u16string text = std::u16string(line->Text() ? line->Text() : u"").substr(0, GeoNameUnits - 1);
        std::fill(std::begin(m.name), std::end(m.name), u'\0');
        std::copy(text.begin(), text.end(), m.name);
        m.textCached = 0;
    }
    // Also the normal way out after storing a name: it resets the naming state and lets the base
    // class end the edit.
    CancelEdit();
}

bool CGeoNum2::CommitEdit()
{
    // The same confirm action serves names and expressions; naming tells which is being entered.
    if (!naming)
        return CGeoView::CommitEdit();
    CommitNaming();
    return true;
}

void CGeoNum2::CancelEdit()
{
    // Reset before the base class runs, so the next edit is not mistaken for a naming.
    naming = false;
    namedRow = -1;
    CGeoView::CancelEdit();
}

// Writes one line per measure: name "L", definition "1+2" and value 3 give "[L] 1+2= 3" and then
// the line end, which carries the check mark and colour. The first failed append ends the copy
// with false.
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
