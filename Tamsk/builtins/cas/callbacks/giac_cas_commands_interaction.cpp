// Keys, dialogs, app and view switching, FREEZE and CHAR in the CAS. The
// calculator run by the desktop never waits for the user: MSGBOX, INPUT and
// CHOOSE show nothing and answer 0, GETKEY answers as the calculator's own
// does, -1 at once when no key waits (giac's own version would wait for a
// key on the console). char makes the calculator's characters, one UTF-16
// unit per code, where giac's own keeps the low byte of each code.
#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include "Tamsk/builtins/cas/callbacks/cas_device.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"

// giac's own commands of these names (declared in a header of giac's that
// its public header does not include); ISKEYDOWN, STARTAPP, STARTVIEW and
// FREEZE are new names.
namespace giac {
extern const unary_function_ptr *const at_GETKEY;
extern const unary_function_ptr *const at_MSGBOX;
extern const unary_function_ptr *const at_INPUT;
extern const unary_function_ptr *const at_CHOOSE;
} // namespace giac

namespace casbind {

namespace {

// The most key codes ISKEYDOWN answers for.
constexpr int kLastKey = 50;
// STARTVIEW's system views go down to -8.
constexpr double kLowestView = -8;

giac::gen InvalidDimension(const giac::context *ctx) { return giac::gendimerr(ctx); }

std::size_t ArgumentCount(const giac::gen &args)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT)
        return args._VECTptr->size();
    return 1;
}

// The calculator's own GETKEY answers, with its rules: -1 unless a plain
// key (no shift plane, no flags) is waiting and the evaluation may take it.
giac::gen GetKey(const giac::gen &, const giac::context *ctx)
{
    return CallCalculatorName("GETKEY", giac::gen(giac::vecteur(), giac::_SEQ__VECT), ctx);
}

giac::gen IsKeyDown(const giac::gen &args, const giac::context *ctx)
{
    if (args.type != giac::_INT_ || args.val < 0 || args.val > kLastKey)
        return ServedBadArgument(ctx);
    return giac::gen(CasDeviceKeyHeld(args.val) ? 1 : 0);
}

// MSGBOX(text [, ok-cancel]): no box is shown and nobody chooses OK.
giac::gen MsgBox(const giac::gen &args, const giac::context *ctx)
{
    const std::size_t n = ArgumentCount(args);
    if (n < 1 || n > 2)
        return InvalidDimension(ctx);
    return giac::gen(0);
}

// INPUT(var [, title [, label [, help]]]): no form is shown, the variable
// keeps its value.
giac::gen Input(const giac::gen &args, const giac::context *ctx)
{
    const std::size_t n = ArgumentCount(args);
    if (n < 1 || n > 4)
        return InvalidDimension(ctx);
    return giac::gen(0);
}

giac::gen Choose(const giac::gen &, const giac::context *) { return giac::gen(0); }

// STARTAPP(name) and STARTVIEW(n [, redraw]) do what the calculator's own
// commands do (the same views for the same numbers).
giac::gen StartApp(const giac::gen &args, const giac::context *ctx)
{
    giac::gen name = args;
    if (args.type == giac::_VECT) {
        if (args._VECTptr->size() != 1)
            return ServedBadArgument(ctx);
        name = args._VECTptr->front();
    }
    if (name.type != giac::_STRNG)
        return ServedBadArgument(ctx);
    return CallCalculatorName("STARTAPP", name, ctx);
}

giac::gen StartView(const giac::gen &args, const giac::context *ctx)
{
    const std::size_t n = ArgumentCount(args);
    if (n < 1 || n > 2)
        return ServedBadArgument(ctx);
    const giac::gen view = args.type == giac::_VECT ? args._VECTptr->front() : args;
    const giac::gen number = giac::evalf(view, 1, ctx);
    if (number.type != giac::_DOUBLE_ || !(number._DOUBLE_val >= kLowestView))
        return ServedBadArgument(ctx);
    return CallCalculatorName("STARTVIEW", args, ctx);
}

giac::gen Char(const giac::gen &args, const giac::context *ctx) { return CallCalculatorName("CHAR", args, ctx); }

giac::gen Freeze(const giac::gen &, const giac::context *)
{
    CasDeviceFreeze();
    return giac::gen(1);
}

} // namespace

const TServedCommand g_interactionCommands[] = {
    {"GETKEY", &giac::at_GETKEY, GetKey},
    {"ISKEYDOWN", nullptr, IsKeyDown},
    {"MSGBOX", &giac::at_MSGBOX, MsgBox},
    {"INPUT", &giac::at_INPUT, Input},
    {"CHOOSE", &giac::at_CHOOSE, Choose},
    {"STARTAPP", nullptr, StartApp},
    {"STARTVIEW", nullptr, StartView},
    {"FREEZE", nullptr, Freeze},
    {"char", &giac::at_char, Char},
    {nullptr, nullptr, nullptr},
};

} // namespace casbind
