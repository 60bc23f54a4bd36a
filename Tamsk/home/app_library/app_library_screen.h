// The Application Library screen (system view 3): the apps of the system
// object as a full-screen grid of icons with their names, from which the
// user starts an app, saves a copy under a new name, resets a built-in app
// or deletes a copy, deletes all apps, sorts the grid (fixed, chronological
// or alphabetical order, bits 0-1 of the Home flags), reorders it by
// dragging in the fixed order, and sends an app.
#pragma once

#include <cstdint>
#include <vector>

class CApp;
class CChoose2;
struct TAppViewEntry;

namespace applib {

// One app of the display array: the app and its index in the app list.
struct TAppDisplayEntry {
    CApp *app = nullptr;
    int index = 0;
};

// Sort modes.
enum TAppSortMode : int { AppSortFixed = 0, AppSortChronological = 1, AppSortAlphabetical = 2 };
inline constexpr int DeziZezavureApp = 14;
inline constexpr int LanguageChineseSimplified = 2;

// The view entry's hooks.
void OpenAppLibrary(const TAppViewEntry *entry);
void CloseAppLibrary(const TAppViewEntry *next);
TAppViewEntry AppLibraryViewEntry();
void InstallAppLibrary();

// Fills the display array from the app list in the current sort mode.
void BuildAppDisplayArray();
const std::vector<TAppDisplayEntry> &AppDisplayArray();
// Whether exam mode leaves the app in the grid.
bool AppVisible(const CApp *app);
// Whether the grid shows the app dimmed (it cannot be started).
bool AppDimmed(const CApp *app);
// The display-array index of the n-th visible app; -1: none.
int VisibleAppAt(int n);
int VisibleAppCount();
// The grid index of an app; -1 when it is not in the grid.
int AppItemIndex(const CApp *app);
int SortMode();

// The open grid, null when none.
CChoose2 *AppLibraryGrid();
// The app of the grid's selection; null when none.
CApp *SelectedApp();
// The index of the item being moved by a drag, -1 when none.
int MovedItem();

// The actions of the soft keys and keys, on the selected app.
void StartSelectedApp();
void ResetOrDeleteSelected();
void DeleteAllApps();
void OpenSortChoice();
// Item a of the sort choice (0 Chronologically, 1 Alphabetically, 2 Fixed;
// in Chinese 0 Chronologically, 1 Fixed).
void ChooseSortItem(int a);
void SaveSelectedCopy();
void SendSelected();

} // namespace applib
