#include "Tamsk/home/settings/form_view.h"

#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"

void LeaveFormView(const TAppViewEntry *)
{
    if (!g_desktop)
        return;
    // The form is a child of the desktop; its destructor hands back the
    // entry line when it was editing one of its values.
    for (int guard = 0; guard < 64; ++guard) {
        Cdialog *form = nullptr;
        for (Cbitmap *child = g_desktop->firstChild; child && !form; child = child->nextSibling)
            form = dynamic_cast<Cdialog *>(child);
        if (!form)
            return;
        delete form;
    }
}
