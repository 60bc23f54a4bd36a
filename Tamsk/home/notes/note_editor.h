// The note editor (system view 12): the equation writer's note form over
// one note of the table, which refuses insertions once the note holds
// 10000 characters, and hands the edited text back to the table when the
// view is left.
#pragma once

#include "Tamsk/eqw/tree/eqw_window.h"

#include <cstddef>
#include <cstdint>

struct TAppViewEntry;
struct TMenuDef;

namespace notes {

// The equation writer's note form with the size limit: text, Enter and
// pasted choices are refused with "Note has reached the maximum size limit"
// once the text is NoteTextLimit characters long.
class CNoteEditor : public CEqw5 {
public:
    // note: the texts the editor starts from (std::malloc), which it takes.
    CNoteEditor(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, TNoteData *note,
                const char16_t *title, bool readOnly);
    // Frees the texts unless they were handed on (noteData cleared).
    ~CNoteEditor() override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool InsertChoice(const void *choice) override;
    // Whether the note is full (the message shown when it is).
    bool RefuseInsertion();

    TNoteData data;
    int noteIndex = -1;
};

// The note the editor view opens next (an index of the note table); the
// catalog selects it again when it opens.
void SetNoteEditorTarget(int index);
int LastOpenedNote();
CNoteEditor *NoteEditor();

// The soft keys of the note form (Format, Style, page up and down, the
// bullet key, Insert); the bullet key's label is the bullet the next press
// gives.
const char16_t *BulletLabel(int level);
void CycleBullet();
const TMenuDef &NoteFormatMenu();

TAppViewEntry NoteEditorViewEntry();

// The app note view (system view 4): the current app's note, read-only
// until Edit, under the app's name.
inline constexpr int AppNoteHelpTopic = 23;
CNoteEditor *AppNoteEditor();
void EditAppNote();
TAppViewEntry AppNoteViewEntry();

} // namespace notes
