// The form page that the solver apps' main views open: titled with the
// view's title and the app's string, starting on its first edit field.
#pragma once

#include "Tamsk/ui/forms/input_form.h"

#include <cstdint>

namespace appframe {

template <std::uint32_t TitleId>
const char16_t *ViewFormTitle(Cdialog *form, std::uint32_t, char16_t *buffer, int room)
{
    return FormatViewTitle(form, TitleId, buffer, room);
}

// A page with the event hook and help topic, and no fields yet.
template <std::uint32_t TitleId>
TDialogPage ViewFormPage(TDialogPage::TEventFn event, std::uint32_t helpTopic)
{
    TDialogPage p;
    p.initialKind = kDialogEdit;
    p.initialIndex = 0;
    p.event = event;
    p.title = ViewFormTitle<TitleId>;
    p.helpTopic = helpTopic;
    return p;
}

} // namespace appframe
