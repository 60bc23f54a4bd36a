// INPUT's fields: what its arguments ask for (argument reading), where the
// fields stand on the form's pages (layout) and what the form hands back.
// The run itself (the form on the desktop and the assignments that follow)
// is InputHandler's, in interaction_builtins_input.cpp.
#pragma once

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TInputKind { Numeric, Text, Object, Check, Choose };

// A field's place given by the program: percentages of the screen width for
// the left edge and the width, and the row (-1: the field's own index).
struct TInputPosition {
    int x = 0;
    int width = 0;
    int row = -1;
};

// A choose field's entries, drawn through one of a fixed set of text
// callbacks (a slot): the form asks for an entry's text by row only.
struct TInputChoices {
    std::vector<std::u16string> texts;   // each cut to 31 characters
    std::vector<TChooseItem> rows;
    std::vector<const TChooseItem *> pointers;
    TChooseItem list;
    int slot = -1;
    ~TInputChoices();
};

struct TInputField {
    TVexaObj *name = nullptr;            // as written
    TInputKind kind = TInputKind::Object;
    std::uint32_t flags = 0;             // an edit field's flags word
    int radio = 0;                       // a check box: size of the radio group it starts
    const TVexaObj *current = nullptr;   // the variable's value (arguments of the call)
    const TVexaObj *initial = nullptr;
    const TVexaObj *reset = nullptr;
    std::u16string label;
    std::u16string help;
    std::u16string resetText;            // an edit field's reset text
    TBcdReal resetNumber{};              // a numeric field's reset value
    std::unique_ptr<TInputChoices> choices;
    bool positioned = false;
    TInputPosition position;
    // Where the layout put it.
    int page = 0;
    std::uint32_t index = 0;             // within its kind on its page
    TVexaObj *value = nullptr;           // the new value after OK (held)
};

struct TInputRun {
    std::vector<TInputField> fields;
    std::vector<std::u16string> titles;
    std::vector<TDialogPage> pages;
    std::vector<std::vector<TDialogEdit>> edits;
    std::vector<std::vector<TDialogCheck>> checks;
    std::vector<std::vector<TDialogChoose>> chooses;
    bool done = false;
    bool accepted = false;
};

// Up to this many variables: rows above 70 fail, two fields a row.
constexpr int kInputVariableLimit = 2 * 71;

// Reads INPUT(vars [, titles [, labels [, helps [, resets [, initials]]]]])
// into run.fields and run.titles: `written` is the first argument as
// written, args the evaluated arguments. False when any check fails.
bool ReadInputArguments(TInputRun &run, TVexaObj *written, TVexaObj **args, int argc);

// Lays the fields out on pages of seven rows and fills run.pages; false when
// a row lies beyond the last page or a page holds too many fields of a kind.
bool LayOutInput(TInputRun &run);

// A value as a field shows it: a string's characters, anything else its
// display text.
std::u16string InputText(const TVexaObj *value);
// A check box's state for a value: ticked unless it reads as a real zero.
bool InputTicked(const TVexaObj *value);
// A choose field's row for a value: its whole part within 0 .. count - 1.
std::uint32_t InputChoice(const TVexaObj *value, int count);
