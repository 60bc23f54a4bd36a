// The key pre-processing that every window runs before its own key handling
// (Cwindow::OnKey): keys that belong to the soft-key row or close a
// temporary menu are taken here.
#pragma once

struct TEvent;

// True when the key was consumed.
bool HandleGlobalKey(TEvent *event);
