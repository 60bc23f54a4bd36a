// The Note Catalog (system view 11): a full-screen list of every note with
// its size, in the order the notes were last created, copied or opened, or
// by name. From it the user opens a note in the note editor, creates,
// copies, renames, deletes and sends notes.
#pragma once

#include <cstdint>

class CChoose2;
struct TAppViewEntry;

namespace notes {

inline constexpr int NoteCatalogHelpTopic = 1302;
inline constexpr int NoteEditorHelpTopic = 1303;
inline constexpr int NoteNameMax = 31;
inline constexpr int NoteTextLimit = 10000;

// Opens the catalog's box over the desktop; null when it could not open.
CChoose2 *OpenNoteCatalog();
void CloseNoteCatalog();
CChoose2 *NoteCatalogBox();
// The note index of a row of the catalog (by its order), -1 outside.
int NoteOfRow(int row);
int RowOfNote(int note);
// Rebuilds the row order after a change and shows it.
void RefreshNoteCatalog();

// The catalog's actions on the selected row.
void OpenSelectedNote();
void NewNote();
void SaveSelectedNoteAs();
void RenameSelectedNote();
void AskDeleteSelectedNote();
void AskDeleteAllNotes();
void SendSelectedNote();
void SetNoteSort(bool alphabetical);

// The catalog's name rule: a first character at or below a space, or one
// of " * / : < > ? \ | among the first 31 characters.
bool IsInvalidFileName(const char16_t *name);
// The checks of the name forms on OK; 0 when the name may be taken, else
// -1 (the form stays without a message) or the message's string id.
int CheckNewNoteName(const char16_t *name);

// The moves of the note table: note i to the front (the ones before it one
// later), and a new note at the front; its index (0) or -1.
void MoveNoteToFront(int i);
int InsertNoteAtFront(const char16_t *name, char16_t *text, std::uint32_t size, bool changed);

TAppViewEntry NoteCatalogViewEntry();
// Installs views 11 and 12 (catalog and editor).
void InstallNoteScreens();

} // namespace notes
