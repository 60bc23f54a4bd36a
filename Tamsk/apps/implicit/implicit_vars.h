// The app's own variables: V1 .. V0 (a relation's definition; storing one
// checks the row exactly when it holds a definition) and NumIndep (the
// BuildYourOwn entries as a list of [X, Y] pairs).
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

namespace implicitapp {

// V1 .. V0 (parameter: the row 0-9). Reading answers the definition (an
// empty string without one). Storing a string sets the text (empty: clears
// the row), any other object the definition.
TVexaObj *GetRelationVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetRelationVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

TVexaObj *GetEntriesVar(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetEntriesVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **args, int n);

} // namespace implicitapp
