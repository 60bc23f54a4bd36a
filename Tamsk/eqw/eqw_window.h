// CEqw5 is the window that shows one equation-writer tree on the calculator
// screen and feeds it keys and text: the read-only and editing views of an
// expression, and the program and note editors with their title bar. A
// note editor keeps the note's texts (TNoteData) up to date and hands the
// notes catalog a note record.
#pragma once

#include "Tamsk/eqw/eqw_note_record.h"
#include "Tamsk/eqw/eqw_tree.h"
#include "Tamsk/ui/window.h"

#include <cstddef>
#include <cstdint>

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
    bool OnText(TEvent *event) override;
    // A structured clipboard record is inserted as nodes; nothing else.
    bool InsertChoice(const void *choice) override;

    void SetReadOnly(bool readOnly);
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

private:
    void Finish(int w, int h, bool readOnly);
    int TitleHeight() const { return title ? kTitleHeight : 0; }
    void TypeIntoTree(const char16_t *text);
    std::size_t m_choiceSize = 0;
};
