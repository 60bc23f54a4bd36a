// HFormat, HDigits, HAngle, HComplex and HLanguage in the CAS: with no
// argument the Home setting is read, with an integer it is set (a value
// outside the setting's range is refused and changes nothing). Ans is the
// CAS view's last answer.
#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include "Tamsk/builtins/cas/callbacks/cas_device.h"

namespace casbind {

namespace {

// The integer of a setting's argument: -1 (read) for none; false for
// anything that is not an integer.
bool SettingArgument(const giac::gen &args, int *out)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT && args._VECTptr->empty()) {
        *out = -1;
        return true;
    }
    if (args.type != giac::_INT_ || args.val < 0)
        return false;
    *out = args.val;
    return true;
}

giac::gen Setting(TCasSetting setting, const giac::gen &args, const giac::context *ctx)
{
    int value = 0;
    int answer = 0;
    if (!SettingArgument(args, &value) || !CasDeviceSetting(setting, value, &answer))
        return ServedBadArgument(ctx);
    return giac::gen(answer);
}

giac::gen HFormat(const giac::gen &args, const giac::context *ctx) { return Setting(TCasSetting::Format, args, ctx); }
giac::gen HDigits(const giac::gen &args, const giac::context *ctx) { return Setting(TCasSetting::Digits, args, ctx); }
giac::gen HAngle(const giac::gen &args, const giac::context *ctx) { return Setting(TCasSetting::Angle, args, ctx); }
giac::gen HComplex(const giac::gen &args, const giac::context *ctx) { return Setting(TCasSetting::Complex, args, ctx); }

// The language is not changed from the CAS: the value given comes back.
giac::gen HLanguage(const giac::gen &args, const giac::context *ctx)
{
    int value = 0;
    if (!SettingArgument(args, &value))
        return ServedBadArgument(ctx);
    return giac::gen(value);
}

// A copy of the CAS view's last answer; 0 before the first.
giac::gen Ans(const giac::gen &, const giac::context *)
{
    const auto *answer = static_cast<const TCasValue *>(CasDeviceAnsValue());
    return answer ? answer->value : giac::gen(0);
}

} // namespace

const TServedCommand g_settingsCommands[] = {
    {"HFormat", &giac::at_HFormat, HFormat},
    {"HDigits", &giac::at_HDigits, HDigits},
    {"HAngle", &giac::at_HAngle, HAngle},
    {"HComplex", &giac::at_HComplex, HComplex},
    {"HLanguage", &giac::at_HLanguage, HLanguage},
    {"Ans", &giac::at_Ans, Ans},
    {nullptr, nullptr, nullptr},
};

} // namespace casbind
