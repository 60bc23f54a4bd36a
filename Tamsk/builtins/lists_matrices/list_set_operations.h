// The item matching behind INTERSECT and DIFFERENCE: which items of one
// sequence have an equal partner (object equality) in another. The keyed
// versions sort real and complex items by their stored digits and merge;
// every other item is still compared pair by pair. The pairwise versions
// are the reference that the keyed ones answer exactly like.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <vector>

// An argument seen as items: a list's own, or one value alone.
struct TItemSpan {
    TVexaObj *const *items;
    int count;
};

// The items of spans[0] that have an equal item in every further span, in
// spans[0]'s order; each kept item is the first equal item of the last span
// (the partner replaces the item at every step). n >= 1.
std::vector<TVexaObj *> IntersectSpans(const TItemSpan *spans, int n);
std::vector<TVexaObj *> IntersectSpansPairwise(const TItemSpan *spans, int n);

// The items without a partner in another span: each item of a span removes
// the first equal entry that earlier spans left, or is appended; items of
// one span never meet each other. The order of the survivors is kept.
std::vector<TVexaObj *> DifferenceSpans(const TItemSpan *spans, int n);
std::vector<TVexaObj *> DifferenceSpansPairwise(const TItemSpan *spans, int n);
