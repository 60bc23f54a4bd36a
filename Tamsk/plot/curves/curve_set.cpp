/*
 * Loads an app's checked curves into an array of compiled trees and keeps a packed table that
 * leads from a loaded curve back to the app's own index. Load sizes the array from the mask, then
 * takes each curve's definition through the ops table and compiles it. The variables have to be
 * assigned before that, because compiling replaces them by the set's value slots.
 */
#include "Tamsk/plot/curves/curve_set.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/view/plot_helpers.h"

#include <new>

namespace {

constexpr std::uint32_t kCurveMask = (1u << CurveSetMaxCurves) - 1;

void NoName(int, int, TTextBuilder &) {}
const char16_t *NoText(int, int) { return nullptr; }
TVexaObj *ZeroDefinition(int, int) { return StaticZero(); }
bool StoreNothing(int, int, TVexaObj *) { return false; }
std::uint32_t ColourZero(int, int) { return 0; }
void SetNothing(int, int, std::uint32_t) {}

} // namespace

const TCurveSetOps DefaultCurveSetOps = {0, NoName, NoText, ZeroDefinition, StoreNothing, ColourZero, SetNothing};

TCurveSet::~TCurveSet() { DropSlots(); }

void TCurveSet::DropSlots()
{
    // Compiled trees point at the value slots: they go first.
    slots.reset();
}

int TCurveSet::CurveIndex(int k) const
{
    if (k < 0 || k >= CurveSetMaxCurves)
        return -1;
    // Each byte holds two indexes, the even k in the low four bits: k = 3 reads the high half of
    // byte 1.
    return (curveIndex[k >> 1] >> ((k & 1) * 4)) & 0xF;
}

bool TCurveSet::Load(const TCurveSetOps *table, std::uint32_t mask)
{
    ops = table ? table : &DefaultCurveSetOps;
    // Only ten curves have a place in the index table.
    mask &= kCurveMask;
    // Mask 0b101 has two curves, which take 2 slots, or 4 when the curves are pairs.
    slotCount = static_cast<std::uint8_t>(PopCount32(mask) * (Pairs() ? 2 : 1));
    for (std::uint8_t &entry : curveIndex)
        entry = 0;
    loaded = 0;
    DropSlots();
    if (slotCount)
        slots.reset(new (std::nothrow) TObjRef[slotCount]);
    if (!slots) {
        slotCount = 0;
        // No array is a success when no curve was asked for, and a failed allocation otherwise.
        return mask == 0;
    }
    bool all = true;
    for (int curve = 0; curve < CurveSetMaxCurves; ++curve)
        if ((mask >> curve) & 1u)
            all = LoadCurve(curve) && all;
    return all;
}

bool TCurveSet::LoadCurve(int curve)
{
    const int step = Pairs() ? 2 : 1;
    if (slotCount < loaded + step)
        return false;
    TVexaObj *first = ops->definitionObject(curve, 0);
    if (!first)
        return false;
    TVexaObj *second = nullptr;
    // Both definitions are fetched before anything is stored, so a pair without its Y takes up no
    // slot and no index.
    if (Pairs() && !(second = ops->definitionObject(curve, 1)))
        return false;
    const int k = loaded / step;
    curveIndex[k >> 1] = static_cast<std::uint8_t>((curveIndex[k >> 1] & ~(0xF << ((k & 1) * 4))) |
                                                   (curve << ((k & 1) * 4)));
    slots[loaded++] = Compile(first);
    if (second)
        slots[loaded++] = Compile(second);
    return true;
}

bool TCurveSet::LoadFrom(const TCurveSetOps *table, const TObjRef &variable, std::uint32_t mask)
{
    DropSlots();
    firstVar.Assign(variable);
    return Load(table, mask);
}

bool TCurveSet::LoadFromPair(const TCurveSetOps *table, const TObjRef &first, const TObjRef &second,
                             std::uint32_t mask)
{
    DropSlots();
    firstVar.Assign(first);
    secondVar.Assign(second);
    return Load(table, mask);
}

void TCurveSet::SetCurve(int slot, TVexaObj *object)
{
    if (slot < 0 || slot >= slotCount)
        return;
    const int pairBit = Pairs() ? 1 : 0;
    // With pairs, slot 5 is the Y (5 & 1) of loaded curve 2 (5 >> 1).
    ops->storeDefinition(CurveIndex(slot >> pairBit), slot & pairBit, object);
    slots[slot] = Compile(object);
}
