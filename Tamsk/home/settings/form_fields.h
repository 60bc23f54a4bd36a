// The field records of the Home input forms (settings, setup, search and
// naming pages), built from their place, label and help line, and the page
// that names a new copy of an app.
#pragma once

#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"

namespace form_fields {

inline TDialogText Label(const char16_t *text) { return TDialogText{nullptr, 0, text}; }

inline TDialogChoose Choose(int x, int y, int w, const TChooseItem &list, const char16_t *label,
                            const char16_t *hint = nullptr)
{
    TDialogChoose c;
    c.x = x;
    c.y = y;
    c.width = w;
    c.list = &list;
    c.label = Label(label);
    c.helpText = hint;
    return c;
}

inline TDialogCheck Check(int x, int y, int w, const char16_t *label, const char16_t *hint)
{
    TDialogCheck c;
    c.x = x;
    c.y = y;
    c.width = w;
    c.label = Label(label);
    c.helpText = hint;
    return c;
}

// A one-line edit field, numeric or text, with no default value.
inline TDialogEdit Edit(int x, int y, int w, const char16_t *label, const char16_t *hint, bool numeric)
{
    TDialogEdit e;
    e.x = x;
    e.y = y;
    e.width = w;
    e.flags = numeric ? dialog_edit::kNumeric : 0u;
    e.label = Label(label);
    e.helpText = hint;
    return e;
}

// The same records with their label and help line by UI string id (0: none).
inline TDialogText LabelId(std::uint32_t id) { return TDialogText{nullptr, id, nullptr}; }

inline TDialogChoose ChooseId(int x, int y, int w, const TChooseItem &list, std::uint32_t label, std::uint32_t hint)
{
    TDialogChoose c = Choose(x, y, w, list, nullptr);
    c.label = LabelId(label);
    c.helpId = hint;
    return c;
}

inline TDialogCheck CheckId(int x, int y, int w, std::uint32_t label, std::uint32_t hint)
{
    TDialogCheck c = Check(x, y, w, nullptr, nullptr);
    c.label = LabelId(label);
    c.helpId = hint;
    return c;
}

inline TDialogEdit EditId(int x, int y, int w, std::uint32_t label, std::uint32_t hint, bool numeric)
{
    TDialogEdit e = Edit(x, y, w, nullptr, nullptr, numeric);
    e.label = LabelId(label);
    e.helpId = hint;
    return e;
}

// The modal page that names a new copy of an app: one text field, "Name",
// with its close hook and title.
inline TDialogPage AppNamePage(TDialogPage::TCloseHook close, TDialogPage::TTitleFn title)
{
    static const TDialogEdit edit = EditId(62, 46, 250, 581, 504, false);   // "Name", "Enter new app name"
    return TDialogPage(DialogPage(dialog_page::kModal, kDialogEdit)
                       .Edits(&edit, 1)
                       .Closes(close)
                       .Title(title));
}

} // namespace form_fields
