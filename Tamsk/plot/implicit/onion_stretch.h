// The scaled drawing of a bit-plane store while the user pinches: every
// window pixel inside the mapped picture samples the planes through the
// inverse map (relation planes ORed over the pixel's whole footprint when
// shrinking, so a relation pixel stays visible however small the picture
// becomes); the bands outside it are composed as by a commit, with each
// relation plane replaced by a substitute plane that the caller supplies
// (a single column of blocks of the layer geometry's height; null: empty).
#pragma once

#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/drawing/stretch_map.h"

void DrawStretchedOnion(const ABCOnion *onion, const TStretchMap &map, std::uint32_t *const *substitutes);
