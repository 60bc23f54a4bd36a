// Hit tests of display-list primitives and the choice among several
// objects that the Plot view offers through a choose box.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"

#include <string>
#include <vector>

class CChoose2;

namespace geometry {

inline constexpr int GeoHitTolerance = 10;

bool HitPrimitive(const TGeoPrimitive &p, int px, int py, int tolerance);
// Whether any primitive of a shown object is hit.
bool HitObject(const TGeoObject &o, int px, int py, int tolerance);

// Callback types: 0 asks whether a row starts marked, 1 applies to the
// object, 2 confirms an unmarked row (multiple choice), 3 reports that
// the row's mark was toggled (the callback may change other rows' marks).
enum TGeoChooseType : int { GeoChooseQuery = 0, GeoChooseApply = 1, GeoChooseUnmarked = 2, GeoChooseToggled = 3 };

struct TGeoChooseList;
using TGeoChooseCallback = bool (*)(TGeoChooseList &list, int row, int type);
using TGeoObjectPredicate = bool (*)(const TGeoAppData &data, int index);

struct TGeoChooseList {
    CGeoPlot2 *view = nullptr;
    TGeoChooseCallback callback = nullptr;
    TGeoObjectPredicate predicate = nullptr;
    bool multiple = false;
    void *user = nullptr;
    std::vector<int> indices;  // object indices, in creation order
    std::vector<bool> marks;
    std::vector<std::u16string> texts;
    int RowOf(int index) const;
    // Toggles a row's mark and tells the callback (type 3).
    void Toggle(int row);
    // Marks (or unmarks) every row.
    void MarkAll(bool mark);
    // Calls the callback for every row from the last to the first.
    void Confirm();
};

// Applies a callback to the objects that satisfy the predicate: at once for
// one, through a choose box titled "Select an object" for several. Answers
// the open list (owned by its box), or null when none was opened.
TGeoChooseList *ChooseObjects(CGeoPlot2 *view, TGeoChooseCallback callback, void *user,
                                 TGeoObjectPredicate predicate, bool multiple);
// The list shown by a choose box opened by ChooseObjects, else null.
TGeoChooseList *GeoChooseListOf(CChoose2 *box);

// Predicates.
bool GeoPredicateTarget(const TGeoAppData &data, int index);
bool GeoPredicateSinglePointTarget(const TGeoAppData &data, int index);
bool GeoPredicateFillableTarget(const TGeoAppData &data, int index);
bool GeoPredicateVisited(const TGeoAppData &data, int index);
bool GeoPredicateUnderCursorOrSelected(const TGeoAppData &data, int index);

} // namespace geometry
