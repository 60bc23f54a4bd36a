// TCurveSet holds the compiled curves of a plot view or numeric view: the
// app's checked curves, each compiled against the set's value slots, in
// slots (two per curve, X then Y, when the app's curves are pairs). The app
// describes its curves through a static TCurveSetOps table. A set is
// reloaded whenever the checked curves or their definitions change.
#pragma once

#include "Tamsk/plot/curves/curve_vars.h"

#include <cstdint>
#include <memory>

class TTextBuilder;

// Curves whose indexes fit in the curve index table.
inline constexpr int CurveSetMaxCurves = 10;
inline constexpr std::uint32_t CurveSetPairs = 0x1;

struct TCurveSetOps {
    std::uint32_t flags;   // CurveSetPairs: every curve has an X and a Y
    void (*curveName)(int curve, int second, TTextBuilder &out);
    const char16_t *(*definitionText)(int curve, int second);
    // The definition (not a new reference), or null when there is none.
    TVexaObj *(*definitionObject)(int curve, int second);
    bool (*storeDefinition)(int curve, int second, TVexaObj *object);
    // 24-bit colour: red in bits 0-7, green 8-15, blue 16-23.
    std::uint32_t (*colour)(int curve, int second);
    void (*setColour)(int curve, int second, std::uint32_t colour);
};

// No names, no texts, the static zero as every definition, stores
// nothing, colour 0.
extern const TCurveSetOps DefaultCurveSetOps;

class TCurveSet : public TCurveVars {
public:
    TCurveSet() = default;
    ~TCurveSet();

    // Compiles the curves whose bits (0-9) are set, in ascending order; a
    // curve without a definition is skipped. False when one was skipped.
    bool Load(const TCurveSetOps *table, std::uint32_t mask);
    bool LoadFrom(const TCurveSetOps *table, const TObjRef &variable, std::uint32_t mask);
    bool LoadFromPair(const TCurveSetOps *table, const TObjRef &first, const TObjRef &second, std::uint32_t mask);
    // Stores a new definition for the curve of a slot through the ops, then
    // compiles it into the slot. Slots out of range are ignored.
    void SetCurve(int slot, TVexaObj *object);

    bool Pairs() const { return (ops->flags & CurveSetPairs) != 0; }
    // The app's curve index of the k-th loaded curve.
    int CurveIndex(int k) const;
    TVexaObj *Slot(int slot) const { return slot >= 0 && slot < slotCount ? slots[slot].Get() : nullptr; }

    const TCurveSetOps *ops = &DefaultCurveSetOps;
    std::uint8_t curveIndex[CurveSetMaxCurves / 2] = {};
    std::uint8_t loaded = 0;
    std::uint8_t slotCount = 0;
    std::unique_ptr<TObjRef[]> slots;

private:
    bool LoadCurve(int curve);
    void DropSlots();
};
