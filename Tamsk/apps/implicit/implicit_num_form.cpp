/*
 * Fills one static set of relation names and choice rows from the open Num view, then opens a
 * modal dialog whose two fields both point at that set. When the user accepts, CloseForm turns the
 * two row numbers into a code through IntersectionsCode and hands it to SetAutoNumCode; a refused
 * pair shows its message instead. The names and rows are refilled on each opening, before the
 * dialog exists, because the dialog page is built once and keeps only a pointer to the list.
 */
#include "Tamsk/apps/implicit/implicit_num_form.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/message_box.h"

#include <algorithm>

namespace implicitapp {

namespace {

constexpr std::uint32_t kStringIntersect = 2417, kStringAnd = 2418, kStringIntersectHelp = 2419,
                        kStringAndHelp = 2420;
constexpr int kFirstField = 0, kSecondField = 1;

// The relations the two choices offer: the checked ones of the open view.
struct TRelationChoices {
    char16_t names[RelationCount][3] = {};
    TChooseItem rows[RelationCount];
    const TChooseItem *pointers[RelationCount] = {};
    TChooseItem list;
};

TRelationChoices &Choices()
{
    // Static, because the dialog page and the list rows keep pointers into it after
    // OpenIntersectionsForm has returned.
    static TRelationChoices choices;
    return choices;
}

const char16_t *ChoiceText(CChoose2 *, int index)
{
    return index >= 0 && index < RelationCount ? Choices().names[index] : u"";
}

const char16_t *FormTitle(Cdialog *, std::uint32_t, char16_t *, int)
{
    const char16_t *text = GetStringById(StringShowIntersections);
    return text ? text : u"";
}

bool CloseForm(Cdialog *form, bool accepted)
{
    if (!accepted)
        return true;
    std::uint32_t message = 0;
    const TPoiCode code = IntersectionsCode(int(form->state->choices[kFirstField]),
                                            int(form->state->choices[kSecondField]), &message);
    // Code 0 marks a refused pair; returning false keeps the form open for another choice.
    if (!code) {
        ShowMessage(message, nullptr, nullptr, false);
        return false;
    }
    SetAutoNumCode(code);
    // The view the form goes back to is the one made for the new code.
    form->previousFocus = CurrentImpNumView();
    return true;
}

const TDialogPage &FormPage()
{
    // Built on the first call only; later openings see new relations because the list behind the
    // pointer is refilled.
    static const TDialogPage page = [] {
        static TDialogChoose chooses[2];
        const std::uint32_t labels[2] = {kStringIntersect, kStringAnd};
        const std::uint32_t helps[2] = {kStringIntersectHelp, kStringAndHelp};
        for (int i = 0; i < 2; ++i)
            chooses[i] = SetupChoose(100, 46 + 30 * i, 120, TDialogText{nullptr, labels[i], nullptr}, helps[i],
                                     &Choices().list);
        return TDialogPage(
            DialogPage(dialog_page::kModal, kDialogChoose).Chooses(chooses).Closes(CloseForm).Title(FormTitle));
    }();
    return page;
}

} // namespace

Cdialog *OpenIntersectionsForm()
{
    ABCImpNumView *view = CurrentImpNumView();
    if (!view || view->relationCount < 2)
        return nullptr;
    TRelationChoices &choices = Choices();
    // Keeps the loop inside the fixed arrays, which hold RelationCount entries.
    const int n = std::min(view->relationCount, RelationCount);
    for (int k = 0; k < n; ++k) {
        RowName(view->relationRow[k], choices.names[k]);
        choices.rows[k].word = ChooseWord(kChooseTextEntry, 0);
        choices.rows[k].sub.text = ChoiceText;
        choices.pointers[k] = &choices.rows[k];
    }
    choices.list.word = ChooseWord(kChooseList, 0);
    choices.list.sub.items = choices.pointers;
    choices.list.count = n;
    Cdialog *form = OpenDialog(&FormPage(), 0);
    if (!form)
        return nullptr;
    const bool pair = PoiKind(view->code) == PoiIntersections;
    // Code 2083 is 2048 + 16 * 2 + 3, so the fields start on rows 2 and 3; the limit n - 1 keeps
    // each start row inside the list when fewer relations are checked.
    form->state->choices[kFirstField] = std::uint32_t(pair ? std::min((view->code >> 4) & 15, n - 1) : 0);
    form->state->choices[kSecondField] = std::uint32_t(pair ? std::min(view->code & 15, n - 1) : 1);
    form->flags |= kFlagNeedsRepaint;
    return form;
}

} // namespace implicitapp
