// The Symbolic view (the construction's objects: check mark, colour, name
// and definition) and the Numeric view (the measures: check mark, colour,
// name or expression, and value) of the Geometry app.
#pragma once

#include "Tamsk/apps/geometry/geo_list_view.h"

#include <algorithm>
#include <string>
#include <vector>

class CGeoSymb : public CGeoView {
public:
    CGeoSymb(Cbitmap *parentNode, int px, int py, int w, int h);

    bool Copy(TTextBuffer &buffer) override;

    bool DeleteRow(int i) override;
    int GetRowCount() override;
    bool HasSecondColumn() override { return true; }
    int GetFirstColumnShare() override { return 20; }
    void GetRow(int i, TGeoRowTexts &row) override;
    bool MoveRow(int a, int b) override;
    void SetChecked(int i, int mode) override;
    void SetColour(int i, std::uint16_t colour) override;
    int CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt) override;
    std::u16string GetEditText(int i, int column) override;
    std::uint16_t *GetColourField(int i) override;
    std::uint32_t TitleId() override { return 1348; }
    // Point, Line, Polygon, Curve, Plot, Transform.
    void GetCommandGroups(int &first, int &leftOut) override { first = 1; leftOut = 3; }

private:
    int CommitName(const char16_t *text, int row, int *errorAt);
};

class CGeoNum2 : public CGeoView {
public:
    CGeoNum2(Cbitmap *parentNode, int px, int py, int w, int h);
    ~CGeoNum2() override;

    bool Copy(TTextBuffer &buffer) override;

    bool DeleteRow(int i) override;
    int GetRowCount() override;
    bool HasSecondColumn() override { return false; }
    int GetFirstColumnShare() override { return 50; }
    void GetRow(int i, TGeoRowTexts &row) override;
    bool MoveRow(int a, int b) override;
    void SetChecked(int i, int mode) override;
    void SetColour(int i, std::uint16_t colour) override;
    int CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt) override;
    std::u16string GetEditText(int i, int column) override;
    std::uint16_t *GetColourField(int i) override;
    std::uint32_t TitleId() override { return 1350; }
    // Cartesian, Measure, Tests.
    void GetCommandGroups(int &first, int &leftOut) override { first = 7; leftOut = 0; }
    const char16_t *ThirdKeyLabel() override;
    void ThirdKey() override;
    bool CommitEdit() override;
    void CancelEdit() override;

    // Naming the selected measure in the entry line; its commit.
    void StartNaming();
    void CommitNaming();
    bool Naming() const { return naming; }

private:
    bool naming = false;
    int namedRow = -1;
};

namespace geometry {

// A CAS value printed as text (empty without a value or a CAS).
std::u16string GeoPrintedValue(const void *handle);
// A typed definition read by the CAS; empty, with *errorAt the error's
// position in the text (0 when unknown), when it does not parse or reads
// as the undefined value (an empty line).
TCasRef GeoParseDefinition(const char16_t *text, int *errorAt);
// The colour and display comment ending a line of a list's text form.
std::u16string GeoCopyLineEnd(bool shown, std::uint16_t colour);
// Brings a list view's state (scroll, row, focus part) into range
// for a count of rows, a view height and the view's last focus part.
void GeoClampListState(TGeoListViewState *state, int rows, int height, int lastPart);
// Deletes object index of the construction with the objects that depend
// on it: at once when none does, else through a list of them all, checked.
void GeoDeleteWithDependents(TGeoAppData &data, int index);
// Moves item a of a list to place b (both in range), the items between
// closing up.
template <typename T> void GeoMoveItem(std::vector<T> &items, int a, int b)
{
    if (a < b)
        std::rotate(items.begin() + a, items.begin() + a + 1, items.begin() + b + 1);
    else
        std::rotate(items.begin() + b, items.begin() + a, items.begin() + a + 1);
}

} // namespace geometry
