// The app library of the system object: its list of app instances with
// their library positions (CSystem's app methods), and what the layers
// below ask of it: evaluation's app hooks, the UI's current view and view
// switch, the app entries of calc.settings.
#pragma once

#include <cstdint>

class CApp;
struct TAppViewEntry;

// How a view becomes current; the views module installs it. Without one the
// system only records the view and calls its enter hook.
using TViewSwitcher = bool (*)(const TAppViewEntry *entry);
void SetViewSwitcher(TViewSwitcher switcher);

// The instance of an app entry of calc.settings: loaded from its files,
// null when it has none.
CApp *LoadSavedApp(const char16_t *name);

// Points evaluation's app hooks, isExamDisabled, and the UI's
// currentAppView and showAppView at the current system.
void InstallAppServices();

// Whether exam mode leaves the app usable: its own bit, and copies.
bool AppAllowedInExam(const CApp *app);
