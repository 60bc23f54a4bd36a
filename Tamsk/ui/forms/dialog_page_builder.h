// Describes a static dialog page in one expression: DialogPage() takes the
// page flags and the kind of the first focused field, then the chained calls
// add what the page has (field tables, whose counts come from the arrays, the
// hooks, the title, help and menu). Every part left out keeps the default of
// TDialogPage, so a page built here equals one filled in field by field.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

#include <cstddef>
#include <cstdint>

struct TDialogPageBuilder {
    TDialogPage page;

    constexpr TDialogPageBuilder &Labels(const TDialogLabel *list, std::uint32_t count)
    {
        page.labels = list;
        page.labelCount = count;
        return *this;
    }
    constexpr TDialogPageBuilder &Chooses(const TDialogChoose *list, std::uint32_t count)
    {
        page.chooses = list;
        page.chooseCount = count;
        return *this;
    }
    constexpr TDialogPageBuilder &Checks(const TDialogCheck *list, std::uint32_t count)
    {
        page.checks = list;
        page.checkCount = count;
        return *this;
    }
    constexpr TDialogPageBuilder &Edits(const TDialogEdit *list, std::uint32_t count)
    {
        page.edits = list;
        page.editCount = count;
        return *this;
    }
    template <std::size_t N>
    constexpr TDialogPageBuilder &Chooses(const TDialogChoose (&list)[N])
    {
        return Chooses(list, N);
    }
    template <std::size_t N>
    constexpr TDialogPageBuilder &Checks(const TDialogCheck (&list)[N])
    {
        return Checks(list, N);
    }
    template <std::size_t N>
    constexpr TDialogPageBuilder &Edits(const TDialogEdit (&list)[N])
    {
        return Edits(list, N);
    }
    // The field focused first within its kind.
    constexpr TDialogPageBuilder &InitialIndex(std::uint32_t index)
    {
        page.initialIndex = index;
        return *this;
    }
    constexpr TDialogPageBuilder &Previous(const TDialogPage *previous)
    {
        page.previous = previous;
        return *this;
    }
    constexpr TDialogPageBuilder &Next(const TDialogPage *next)
    {
        page.next = next;
        return *this;
    }
    constexpr TDialogPageBuilder &Event(TDialogPage::TEventFn event)
    {
        page.event = event;
        return *this;
    }
    constexpr TDialogPageBuilder &Closes(TDialogPage::TCloseHook hook)
    {
        page.closeHook = hook;
        return *this;
    }
    // The title callback and the user word it is given.
    constexpr TDialogPageBuilder &Title(TDialogPage::TTitleFn title, std::uint32_t userData = 0)
    {
        page.title = title;
        page.userData = userData;
        return *this;
    }
    // The user word alone (for the event callback or the default title).
    constexpr TDialogPageBuilder &UserData(std::uint32_t userData)
    {
        page.userData = userData;
        return *this;
    }
    constexpr TDialogPageBuilder &LabelHook(TDialogPage::TLabelHook hook)
    {
        page.labelHook = hook;
        return *this;
    }
    constexpr TDialogPageBuilder &Help(std::uint32_t topic)
    {
        page.helpTopic = topic;
        return *this;
    }
    constexpr TDialogPageBuilder &Menu(const TMenuDef *menu)
    {
        page.menu = menu;
        return *this;
    }
    constexpr operator TDialogPage() const { return page; }
};

// A page with flags (dialog_page::...) that opens on its first field of
// initialKind; nothing else is set yet.
constexpr TDialogPageBuilder DialogPage(std::uint32_t flags, TDialogKind initialKind)
{
    TDialogPageBuilder b;
    b.page.flags = flags;
    b.page.initialKind = initialKind;
    return b;
}
