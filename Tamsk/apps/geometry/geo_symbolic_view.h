// The Symbolic view (the construction's objects: check mark, colour, name
// and definition) and the Numeric view (the measures: check mark, colour,
// name or expression, and value) of the Geometry app.
#pragma once

#include "Tamsk/apps/geometry/geo_list_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace geometry {

// A CAS value printed as text (empty without a value or a CAS).
std::u16string GeoPrintedValue(const void *handle);
// A typed definition read by the CAS; empty, with *errorAt the error's
// position in the text (0 when unknown), when it does not parse, reads
// as the undefined value (an empty line) or could not be saved (its
// archive does not read back).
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

// The rows of a list over one kind of the construction's records (its
// objects or its measures): the records, the flags whose bit 0 is a
// record's check mark, the deletion of a record (index in range), a new
// record at a place, a record's new definition, and the check of a typed
// definition before it is stored (null: none; else 0, or the message with
// *errorAt its place in the text).
template <typename T> struct TGeoRecordRows {
    std::vector<std::unique_ptr<T>> geometry::TGeoAppData::*records;
    std::uint8_t T::*shownFlags;
    void (*erase)(geometry::TGeoAppData &data, int index);
    void (*add)(geometry::TGeoAppData &data, const void *definition, int position);
    void (*redefine)(geometry::TGeoAppData &data, T &record, geometry::TCasRef definition);
    int (*check)(const geometry::TGeoAppData &data, const void *definition, bool newRecord, int row,
                 const char16_t *text, int *errorAt);
};

// A list view over the records of TGeoRecordRows: the rows' count, order,
// check marks, colours and deletion.
template <typename T> class CGeoRecordList : public CGeoView {
public:
    CGeoRecordList(Cbitmap *parentNode, int px, int py, int w, int h, const TGeoListDesc &listDesc,
                   const TGeoRecordRows<T> &recordRows)
        : CGeoView(parentNode, px, py, w, h, listDesc), rows(recordRows)
    {
        // Records may have gone since the view was last open.
        geometry::GeoClampListState(state, GetRowCount(), height, LastPart());
        SetHelpTopic(listDesc.helpTopic);
    }

    int GetRowCount() override { return static_cast<int>((appData->*rows.records).size()); }

    bool DeleteRow(int i) override
    {
        if (!Record(i))
            return false;
        rows.erase(*appData, i);
        return true;
    }

    bool MoveRow(int a, int b) override
    {
        const int n = GetRowCount();
        if (a < 0 || b < 0 || a >= n || b >= n || a == b)
            return false;
        geometry::GeoMoveItem(appData->*rows.records, a, b);
        // The text offsets go with their rows.
        if (static_cast<int>(rowScroll.size()) == n)
            geometry::GeoMoveItem(rowScroll, a, b);
        flags |= kFlagNeedsRepaint;
        return true;
    }

    void SetChecked(int i, int mode) override
    {
        T *r = Record(i);
        if (!r)
            return;
        std::uint8_t &shown = r->*rows.shownFlags;
        if (mode == 0)
            shown ^= 1;
        else if (mode == 1)
            shown |= 1;
        else
            shown &= static_cast<std::uint8_t>(~1u);
    }

    void SetColour(int i, std::uint16_t colour) override
    {
        if (T *r = Record(i))
            r->colour = colour;
    }

    std::uint16_t *GetColourField(int i) override
    {
        T *r = Record(i);
        return r ? &r->colour : nullptr;
    }

protected:
    static constexpr std::uint32_t kStringSyntax = 1413;

    // A typed definition: a new record on the new row (or past the last),
    // else the row's record redefined. 0, or "Syntax error" with *errorAt.
    int CommitDefinition(const char16_t *text, bool newRow, int row, int *errorAt)
    {
        geometry::TCasRef definition = geometry::GeoParseDefinition(text, errorAt);
        if (!definition.Get())
            return kStringSyntax;
        const bool newRecord = newRow || row >= GetRowCount();
        if (rows.check)
            if (const int refused = rows.check(*appData, definition.Get(), newRecord, row, text, errorAt))
                return refused;
        if (newRecord)
            rows.add(*appData, definition.Get(), row);
        else
            rows.redefine(*appData, *Record(row), std::move(definition));
        return 0;
    }

    // Record i, null when out of range.
    T *Record(int i) const
    {
        const auto &records = appData->*rows.records;
        return i >= 0 && static_cast<std::size_t>(i) < records.size() ? records[static_cast<std::size_t>(i)].get()
                                                                       : nullptr;
    }

    const TGeoRecordRows<T> &rows;
};

// The construction's objects.
class CGeoSymb : public CGeoRecordList<geometry::TGeoObject> {
public:
    CGeoSymb(Cbitmap *parentNode, int px, int py, int w, int h);

    bool Copy(TTextBuffer &buffer) override;
    void GetRow(int i, TGeoRowTexts &row) override;
    int CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt) override;
    std::u16string GetEditText(int i, int column) override;

private:
    int CommitName(const char16_t *text, int row, int *errorAt);
};

// The construction's measures.
class CGeoNum2 : public CGeoRecordList<geometry::TGeoMeasure> {
public:
    CGeoNum2(Cbitmap *parentNode, int px, int py, int w, int h);
    ~CGeoNum2() override;

    bool Copy(TTextBuffer &buffer) override;
    void GetRow(int i, TGeoRowTexts &row) override;
    int CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt) override;
    std::u16string GetEditText(int i, int column) override;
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
