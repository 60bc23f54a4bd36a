// A window's own short text: a buffer of WindowTextRoom + 1 units that the
// window owns (std::malloc, freed with the window), made the first time a
// builder is attached to it. Titles and captions are built into it with a
// TTextBuilder.
#pragma once

#include <cstdint>

class Cwindow;
class TTextBuilder;

inline constexpr std::int32_t WindowTextRoom = 50;

// Points the builder at the window's text from its start, with room for
// WindowTextRoom units, and writes the terminating 0. When memory runs out,
// or the window's buffer is another user's (not owned), the builder gets
// room 0 over a scratch unit and the window stays as it was.
void AttachToWindowText(TTextBuilder &builder, Cwindow &window);
