// The general term of a sequence with N replaced by the index of each term
// in turn. Substituting N anew for every term compares every node of the
// definition with N; here one substitution puts a marker where N goes, and
// each term copies only the nodes above the markers with the index in their
// place: the tree that SubstituteObject(general, N, index) gives.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

namespace sequenceapp {

// A new list (count 0) holding general with N replaced by a marker, the
// marker, general and variable; otherwise what the substitution answered
// (an error object).
TVexaObj *NewIndexTemplate(TVexaObj *general, const TVexaObj *variable);
// Whether obj is such a list made for general and variable.
bool IsIndexTemplateOf(const TVexaObj *obj, const TVexaObj *general, const TVexaObj *variable);
// The template's tree with index in the marker's places, kept by the list
// until the next filling: a new tree, the tree itself when N does not occur
// in it, index itself when the definition is N, or an error object when a
// node cannot be made.
TVexaObj *FillIndexTemplate(TVexaObj *indexTemplate, TVexaObj *index);

} // namespace sequenceapp
