// The CAS's CHOOSE and INPUT on the calculator's own choose box and input
// form (interaction_builtins.h); MSGBOX is the calculator's own built-in.
#include "Tamsk/builtins/cas/callbacks/cas_device.h"

#include "Tamsk/builtins/programs/interaction_builtins.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/interpreter/interpreter.h"

bool CasDeviceMayInteract(bool userEntry) { return RunMayInteract(userEntry); }

int CasDeviceChoose(const std::u16string &title, const std::vector<std::u16string> &items, int initial)
{
    return ChooseFromTexts(title, items, initial);
}

bool CasDeviceInput(const std::u16string &title, const std::u16string &label, const std::u16string &help,
                    const TVexaObj *current, TVexaObj **value)
{
    TBcdReal number;
    const bool numeric = current && GetRealValue(current, &number);
    return InputOneNumber(title, label, help, numeric ? &number : nullptr, value);
}
