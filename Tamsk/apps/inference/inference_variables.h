// The Inference app's variables as the language sees them: the Results
// group (read-only slots, ContribList, ContribMat), the Symbolic group
// (Method, InfType, AltHyp, DataType) and the Numeric group (the input
// slots, Pooled, the data lists, ObsMat, ExpMat, Xval). The parameter word
// of a variable is its slot, field, list or matrix.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

class CApp;

namespace inference {

// The Inference instance of a descriptor: its owner, else the current app
// when it is Inference, else the library's.
CApp *AppOf(const TBuiltinDesc *desc);

// Symbolic fields (the parameter word).
enum TInferField : int { FieldMethod = 0, FieldInfType = 1, FieldAltHyp = 2, FieldDataType = 3 };

// Value checks of the real setters (bits 8-15 of the parameter word; bits
// 0-7 the slot).
enum TInferRealCheck : int {
    VarCheckNone = 0,
    VarCheckOpenUnit = 1,          // 0 < value < 1
    VarCheckPositiveKind = 2,      // zero, positive or +infinity
    VarCheckCount = 3,             // integral, not negative, finite
};
constexpr std::intptr_t RealParameter(int slot, int check) { return slot | (check << 8); }

TVexaObj *GetSlot(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetSlot(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetField(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetField(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetPooled(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetPooledVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetList(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetList(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);
TVexaObj *GetMatrix(const TBuiltinDesc *desc, TVexaObj **args, int argc);

} // namespace inference
