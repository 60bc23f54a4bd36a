// Changes the link makes to objects that may be open in the current view
// (an editor, a catalog): LinkRunOrDefer runs the action at once, or, when
// the calculator cannot leave that view now, queues it in the system
// object's pending actions with its own copies of the name and the data;
// the outermost event loop later hands it to LinkRunDeferred.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TAppViewEntry;

// An action on a named object: answers 1 when done (0 refused).
using TLinkAction = int (*)(int user, const char16_t *name, std::span<const std::uint8_t> data);

// Open when either index is -2.
inline constexpr int LinkViewAlwaysOpen = -2;
inline constexpr int LinkViewNone = -1;
// The most actions that may wait at once.
inline constexpr int LinkDeferredMax = 254;

struct TLinkDeferred {
    TLinkAction action = nullptr;
    int user = 0;
    std::u16string name;
    std::vector<std::uint8_t> data;
    const TAppViewEntry *view = nullptr; // null: Home
};

// Whether the calculator shows system view a or b (or either is -2).
bool LinkViewIsOpen(int a, int b);
// Runs now when the object is not open or the calculator could switch to
// view (null: Home); else queues: answer 0. A queue that holds 254 actions
// refuses more (answer 0, nothing queued). Without an action: 1.
int LinkRunOrDefer(int a, int b, TLinkAction action, int user, const char16_t *name,
                   std::span<const std::uint8_t> data, const TAppViewEntry *view);
// The pending action's executor (argument: a TLinkDeferred it owns). An
// action still waiting when exam mode begins is dropped.
void LinkRunDeferred(void *entry);
