// The content windows the content models open, one per content kind:
// programs, notes and apps. Registered once, before a model opens items.
#pragma once

void registerContentWindows();
// The kinds open nothing again (the main window's end, tests).
void unregisterContentWindows();
