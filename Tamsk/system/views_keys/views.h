// The views of the system object: the table of system views (app -1, by
// view index), the current view, and the view-state hooks that views use
// for their state records. The screens of the system views install their
// enter and leave hooks with InstallSystemView; view switching itself is
// CSystem::SetView. What lives above the system (help, chat, the Home
// history list) is reached through TViewHooks.
#pragma once

#include <cstdint>

class CSystem;
struct TAppViewEntry;

// System view indexes.
enum TSystemView : int {
    SystemViewHome = 0,
    SystemViewHomeSettings = 1,
    SystemViewMemory = 2,
    SystemViewAppLibrary = 3,
    SystemViewAppInfo = 4,
    SystemViewMatrices = 5,
    SystemViewLists = 7,
    SystemViewPrograms = 9,
    SystemViewProgramEditor = 10,
    SystemViewNotes = 11,
    SystemViewNoteEditor = 12,
    SystemViewCasSettings = 13,
    SystemViewChat = 14,
};
inline constexpr int SystemViewCount = 15;

// The entry of system view n (0-14), null for another n.
const TAppViewEntry *SystemViewEntry(int index);
// The screen's hooks replace the entry's; app and view index stay. False
// for an index outside 0-14.
bool InstallSystemView(int index, const TAppViewEntry &entry);
// Back to entries without hooks (tests).
void ResetSystemViews();

// The current system's current view; null without a system.
const TAppViewEntry *GetCurrentView();
// Redraws the Home history list when Home is the current view.
void RefreshHomeView();

struct TViewHooks {
    // The help window: close it when open (true: it was).
    bool (*closeHelp)() = nullptr;
    // A chat window with the focus: close it (true: it was one).
    bool (*closeChat)() = nullptr;
    // A chat message was added: open the chat window, or refresh it.
    void (*openChat)() = nullptr;
    // Whether the Home history list is in an edit state.
    bool (*homeListEditing)() = nullptr;
};
void SetViewHooks(const TViewHooks &hooks);
const TViewHooks &ViewHooks();

// The default state getter: 8 bytes, the entry's app number and view index
// (i32 each, little-endian), in a new block (std::malloc).
void DefaultViewEvent(const TAppViewEntry *entry, std::uint32_t *length, void **data);
// The catalogs and menus: a 32-byte record of app number, view index, the
// focused list's selected row and the menu position word; the setter
// selects that row again and restores the word.
inline constexpr std::uint32_t MenuViewStateBytes = 32;
void MenuViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void MenuViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data);

// Views that can be shown and keep no record of their own get the default
// getter, so that what is shown is known (calc.settings records it).
void UseDefaultStateGetters(TAppViewEntry *views, int count);

// Expression lists (the apps' Symbolic views): the focused list's row, cell
// and scroll and an open entry-line edit with its text; the setter puts them
// back on the focused list.
void ListViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void ListViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data);

// Views that show an input form (the setup forms, the settings): the
// focused form's page, field and an open entry-line edit with its text; the
// setter puts them back on the form the view has just opened. Without a
// focused form, as DefaultViewEvent.
void FormViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void FormViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data);

// The statistics apps' Numeric views: the column editor's cursor, layout
// and edit, or the Sort or Make form it has open (view_input_state.h);
// without either, as DefaultViewEvent. The setter applies the block to the
// focused column editor.
void EditorViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data);
void EditorViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data);

// Views that show a numeric view or an input form: after closing the help,
// the focused numeric view's or form's state with an open entry-line edit
// (view_input_state.h); without either, as DefaultViewEvent. rebuild asks
// the restore to call its rebuild action before a numeric view's state goes
// back, reopen to call its reopen action after a form's. The restore applies
// the block to the focused view; either action may be null.
void CaptureViewState(const TAppViewEntry *entry, std::uint32_t *length, void **data, bool rebuild, bool reopen);
void RestoreViewState(const TAppViewEntry *entry, std::uint32_t length, const void *data, void (*rebuild)(),
                      void (*reopen)());

// The records of the views left. SetView keeps the record of the view it
// leaves (its state getter's) and hands it to the view's state setter when
// the view shows again; an app's views keep one record per app instance, and
// of the system views only those that show a form (FormViewSetState) do.
void KeepViewState(CSystem &system, const TAppViewEntry *entry);
void GiveBackViewState(CSystem &system, const TAppViewEntry *entry);

// Installs the view switch of the app library and the UI and key hooks that
// views answer (go Home, return to Home, system views, simulated keys).
void InstallViewServices();
