/*
 * Evaluates the system entry line and delivers the result as a real number, through the RPN parser
 * or the command line evaluator depending on the entry mode. It returns true only if the result
 * converts to a real.
 */
#include "Tamsk/ui/entry_line/entry_real.h"

#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>

bool EvaluateEntryToReal(Cwindow *owner, TBcdReal &out)
{
    CCommandLine *line = SystemCommandLine();
    if (!line)
        return false;
    TUiServices &services = UiServices();
    char16_t *typed = line->GetText(false);
    const bool rpn = services.rpnEntry && services.rpnEntry();
    TVexaObj *owned = nullptr;
    TVexaObj *result = nullptr;
    if (rpn)
        result = owned = services.parseRpnEntry ? services.parseRpnEntry(owner) : nullptr;
    else
        result = services.evaluateCommandLine ? services.evaluateCommandLine(true) : nullptr;
    bool ok = false;
    // A missing or error result returns false with no message from here; only a valid object that
    // is not a real brings up the message box.
    if (result && !IsErrorObject(result)) {
        ok = GetRealValue(result, &out);
        if (!ok) {
            // The evaluation may have taken the text: the line keeps what was typed.
            line->SetText(typed);
            line->SetCursor(line->Length());
            ShowMessage(kStringErrorInvalidInput, nullptr, nullptr, false);
        }
    }
    // Only an RPN result is owned here and released outright; the evaluator's goes to DropUnheld.
    if (owned)
        ReleaseObject(owned);
    else
        DropUnheld(result); // a new answer nobody took up
    std::free(typed);
    return ok;
}
