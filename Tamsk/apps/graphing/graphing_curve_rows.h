// The curves of a parameter app (Parametric, Polar) as its views, variables
// and plot see them: the definitions of slot s = curve x slots-per-curve +
// component, their display texts cached with the number format they were
// printed in, the check marks (a curve may be checked only when every one
// of its components is defined), the colours, the curve callbacks of the
// plot and numeric views, and the Symbolic variables (X1 .. Y0, R1 .. R0).
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

class CApp;

namespace graphing {

// The layout's app: the current app when it is the one, else the library's.
CApp *CurveAppOf(const TCurveAppLayout &layout);

TExprDef *SlotOf(const TCurveAppLayout &layout, int slot);
// Bits 0-9: the checked curves.
std::uint32_t CheckedCurves(const TCurveAppLayout &layout);
void SetCurveChecked(const TCurveAppLayout &layout, int curve, bool on);
// Every component of the curve holds a definition.
bool CurveComplete(const TCurveAppLayout &layout, int curve);
// A set check is cleared; a clear one is set only for a complete curve.
void ToggleCurve(const TCurveAppLayout &layout, int curve);
// The text of a slot, printed anew when the number format changed since the
// texts were cached, or when missing.
const char16_t *SlotText(const TCurveAppLayout &layout, int slot);
// Stores an object into a slot (null clears it): false when the slot refuses
// it; the caller keeps its reference. The curve is then checked exactly
// when it is complete.
bool StoreSlot(const TCurveAppLayout &layout, int slot, TVexaObj *object);
// Frees the slot and clears the curve's check.
void ClearSlot(const TCurveAppLayout &layout, int slot);
std::uint32_t CurveColour(const TCurveAppLayout &layout, int curve);
void SetCurveColour(const TCurveAppLayout &layout, int curve, std::uint32_t colour);
// The name of a slot: its letter and the curve's digit ("X1", "R0").
void SlotName(const TCurveAppLayout &layout, int slot, char16_t out[3]);

// What the callbacks below use of the definitions and the text builder.
void AppendCurveName(TTextBuilder &out, const char16_t *name);
TVexaObj *SlotObject(TExprDef *slot);
bool SlotTrySet(TExprDef *slot, TVexaObj *object);

// The curve callbacks of an app (pairs when it has two slots per curve);
// the app registers its layout before the callbacks run.
template <int App, int SlotsPerCurve>
const TCurveSetOps &CurveOpsOf()
{
    static const TCurveSetOps ops = {
        SlotsPerCurve == 2 ? CurveSetPairs : 0u,
        [](int curve, int second, TTextBuilder &out) {
            char16_t name[3];
            SlotName(*LayoutOf(App), curve * LayoutOf(App)->slotsPerCurve + second, name);
            AppendCurveName(out, name);
        },
        [](int curve, int second) { return SlotText(*LayoutOf(App), curve * LayoutOf(App)->slotsPerCurve + second); },
        [](int curve, int second) -> TVexaObj * {
            TExprDef *slot = SlotOf(*LayoutOf(App), curve * LayoutOf(App)->slotsPerCurve + second);
            return slot ? SlotObject(slot) : nullptr;
        },
        [](int curve, int second, TVexaObj *object) {
            TExprDef *slot = SlotOf(*LayoutOf(App), curve * LayoutOf(App)->slotsPerCurve + second);
            return slot && object && SlotTrySet(slot, object);
        },
        [](int curve, int) { return CurveColour(*LayoutOf(App), curve); },
        [](int curve, int, std::uint32_t colour) { SetCurveColour(*LayoutOf(App), curve, colour); },
    };
    return ops;
}

// The variables' data words name their app in bits 16-23 (used when the
// descriptor has no owner).
inline constexpr std::intptr_t AppWord(int app) { return static_cast<std::intptr_t>(app) << 16; }

// The Symbolic variables (parameter: the slot, and the app word). Reading answers the
// definition (an empty string without one), or with an argument its value
// at the parameter = that argument ("Circular reference" when the definition
// reaches itself, see definition_value.h). Storing a string sets the text (empty:
// clears it), any other object the definition; the curve is then checked
// exactly when it is complete.
TVexaObj *GetSlotVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetSlotVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// A real of the block (data word: bits 0-7 the word index, bits 8-11 the
// test: 0 none, 1 above 0, 2 above 1).
TVexaObj *SetTestedReal(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
// NumIndep: the numeric view's own list (parameter: the app word).
TVexaObj *GetCurveNumIndep(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetCurveNumIndep(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

inline constexpr std::intptr_t TestedRealWord(int app, std::uint32_t offset, int test)
{
    return static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(test) << 8) | AppWord(app);
}

// How often a text was printed (tests).
int SlotTextRefreshCount();

} // namespace graphing
