// CEqw5 is the window that shows one equation-writer tree on the calculator
// screen and feeds it keys and text: the read-only and editing views of an
// expression, and the program and note editors with their title bar. A
// note editor keeps the note's texts (TNoteData) up to date and hands the
// notes catalog a note record.
#pragma once

#include "Tamsk/eqw/notes/eqw_note_record.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/windows/window.h"

#include <cstddef>
#include <cstdint>

struct TVexaObj;

class CEqw5 : public Cwindow {
public:
    static constexpr int kTitleHeight = 20;

    // A view of text: read-only (display preset, centred) or editable.
    CEqw5(Cwindow *parent, int x, int y, int w, int h, bool readOnly, const char16_t *text);
    // The program and note editors: a tree of the edit state holding text
    // (a document when the mode is not 0), under a title bar when title is
    // set. A font size of -1 wraps the document at the window width less 2.
    CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, const char16_t *text,
          const char16_t *title, std::uint32_t value);
    // The note editor: the tree comes from the note's stored texts (an empty
    // note without data); note is not owned.
    CEqw5(Cwindow *parent, int x, int y, int w, int h, const TEqwEditState &state, TNoteData *note,
          const char16_t *title, std::uint32_t value, bool readOnly);
    ~CEqw5() override;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    // The selection's text, or the whole text when nothing is selected.
    bool Copy(TTextBuffer &buffer) override;
    bool OnText(TEvent *event) override;
    // A structured clipboard record is inserted as nodes; nothing else.
    bool InsertChoice(const void *choice) override;

    void SetReadOnly(bool readOnly);
    // Selection mode (shifted View): the selection begins at the cursor and
    // the soft keys Begin, End, All, Cut and Copy act on this window.
    void EnterSelectionMode();
    // Scrolls a page: the view of a read-only tree, the cursor of an
    // editable one.
    void PageUp();
    void PageDown();
    // Forwarders to the window's tree.
    void SetAlignment(int flags) { if (tree) tree->SetAlignment(flags); }
    void ApplyStyle(const TEqwFormat &format, std::uint32_t mask) { if (tree) tree->ApplyStyle(format, mask); }
    CEqw5Node *SnapToLineTop() { return tree ? tree->SnapToLineTop() : nullptr; }
    CEqw5Node *SnapToLineBottom() { return tree ? tree->SnapToLineBottom() : nullptr; }
    // Stores the tree's texts in the note data when they changed; the data
    // (null without a note).
    TNoteData *GetUpdateNoteData();
    // A new note record (malloc, owned by the receiver) of the note's text
    // and view values; null without memory.
    std::uint8_t *MakeNoteRecord(std::size_t *size);
    void SetNoteView(const std::uint8_t *record, std::size_t size);
    // Types the skeleton of a new program named after the title into an
    // empty tree.
    void WriteProgramTemplate();
    // The size of the clipboard record InsertChoice was given with.
    void SetChoiceSize(std::size_t size) { m_choiceSize = size; }

    CEqw5Tree *tree = nullptr;
    TNoteData *noteData = nullptr;
    std::uint16_t viewValues[2] = {};
    std::uint32_t value = 0;
    char16_t *title = nullptr;  // owned copy; null: no title bar
    Cwindow *previousFocus = nullptr;

    // Ends selection mode: its soft keys go.
    void LeaveSelectionMode();

private:
    bool PassKeyOn(TEvent *event);
    void Page(bool up);
    void Finish(int w, int h, bool readOnly);
    int TitleHeight() const { return title ? kTitleHeight : 0; }
    void TypeIntoTree(const char16_t *text);
    std::size_t m_choiceSize = 0;
};

// The window in selection mode whose soft keys act, or null.
CEqw5 *EqwSelectionWindow();
// The soft keys of selection mode, by index 0-5 (2 is empty).
void EqwSelectionKey(int index);
// The page soft keys of the program and note editors: the focused window
// pages, or the refusal feedback at the end.
void EqwPageUpKey();
void EqwPageDownKey();

// The repetition callback of the arrow and delete keys: the key goes to the
// window's tree; whether it was handled.
int EqwKeyRepeat(Cwindow *window, int word, int code);
// The completion of the based-integer editor: the chosen integer printed in
// the current number settings is typed into window.
void EqwInsertChosenInteger(Cwindow *window, std::uint32_t word, TVexaObj *integer);
