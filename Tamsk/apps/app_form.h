// The form page that the solver apps' main views open: titled with the
// view's title and the app's string, starting on its first edit field.
#pragma once

#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"

#include <cstdint>

namespace appframe {

template <std::uint32_t TitleId>
const char16_t *ViewFormTitle(Cdialog *form, std::uint32_t, char16_t *buffer, int room)
{
    return FormatViewTitle(form, TitleId, buffer, room);
}

// A page with the event hook and help topic, and no fields yet: the
// caller adds them to the builder.
template <std::uint32_t TitleId>
constexpr TDialogPageBuilder ViewFormPage(TDialogPage::TEventFn event, std::uint32_t helpTopic)
{
    return DialogPage(0, kDialogEdit).Event(event).Title(ViewFormTitle<TitleId>).Help(helpTopic);
}

} // namespace appframe
