// The choose boxes the app opens over a record of its own (a popup's
// rows, a grid's cells, a checked list): the record is held in a global
// while its box is up, the box's events go to the record's handler, and
// the record goes when the box closes for good, the box's items with it.
#pragma once

#include "Tamsk/ui/lists/choose_box.h"

#include <cstdint>
#include <memory>

namespace geometry {

// A box's events other than its closing; answers what the box expects
// (the code itself for an event left alone).
template <typename T> using TGeoBoxHandler = int (*)(T &record, CChoose2 *box, int code, std::intptr_t argument);

// The event routine of a box over *owner: another box's events pass by,
// the final closing deletes the record, the rest go to the handler.
template <typename T>
int GeoOwnedBoxEvent(T *&owner, CChoose2 *box, int code, std::intptr_t argument, TGeoBoxHandler<T> handler)
{
    T *record = owner;
    if (!record || box->RootUserData() != record)
        return code;
    if (code != kChooseEventClosing)
        return handler(*record, box, code, argument);
    if (argument != 0)
        return code;
    owner = nullptr;
    delete record;
    return 0;
}

// Hands the record to *owner and opens its box (open answers the box,
// null when none opens); without a box the record goes again.
template <typename T, typename Open> CChoose2 *GeoOpenOwnedBox(T *&owner, std::unique_ptr<T> record, Open open)
{
    owner = record.release();
    CChoose2 *box = open(owner);
    if (!box) {
        delete owner;
        owner = nullptr;
    }
    return box;
}

} // namespace geometry
