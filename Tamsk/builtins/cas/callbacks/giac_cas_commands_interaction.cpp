// Keys, dialogs, app and view switching, FREEZE and CHAR in the CAS.
// MSGBOX, CHOOSE and INPUT show the calculator's own message box, choose
// box and input form and wait for the user in the system's modal loop,
// giac's time limit held meanwhile. While the run forbids interaction (the
// desktop's own evaluations, plots), and with no run when the CAS evaluates
// anything but the user's CAS entry (an app recomputing its values), they
// answer "No input" at once, as the calculator's own do. GETKEY answers as
// the calculator's own does, -1 at once when no key waits (giac's own
// version would wait for a key on the console). char makes the calculator's
// characters, one UTF-16 unit per code, where giac's own keeps the low byte
// of each code.
#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include "Tamsk/builtins/cas/callbacks/cas_device.h"
#include "Tamsk/builtins/cas/conversion/giac_converter.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/giac_value_walks.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The text a dialog shows of a value: a string's characters, anything
// else as the CAS prints it.
std::u16string DisplayText(const giac::gen &value, const giac::context *ctx)
{
    std::string printed;
    if (value.type != giac::_STRNG && !CasPrintValue(value, ctx, &printed))
        printed = kCasNestingRefusal;
    return Utf8ToWide(value.type == giac::_STRNG ? *value._STRNGptr : printed);
}

giac::gen Evaluated(const giac::gen &value, const giac::context *ctx)
{
    return giac::protecteval(value, giac::eval_level(ctx), const_cast<giac::context *>(ctx));
}

// The calculator's error for a dialog while the run forbids interaction.
giac::gen NoInput()
{
    int code = 0;
    return ObjectToCas(ErrorObject(ErrNoInput), &code);
}

// The answer of a dialog, which waits for the user with the computation's
// time limit held; a time-out that came before it ends the computation
// before anything shows.
template <typename TDialog>
auto WaitForTheUser(const TDialog &dialog)
{
    const TCasDeadlinePause pause;
    if (TCasDeadline::Stopping())
        TCasDeadline::Stop();
    return dialog();
}

// var := value, as the CAS stores (a program's local, a CAS variable, or
// through the calculator a calculator variable): an error, or the value.
giac::gen StoreInto(const giac::gen &var, const giac::gen &value, const giac::context *ctx)
{
    return giac::protecteval(giac::symbolic(giac::at_sto, giac::makesequence(value, var)), 1,
                             const_cast<giac::context *>(ctx));
}

// MSGBOX(text [, ok-cancel]): the calculator's own box, OK and Cancel when
// the second argument is not 0; 1 for OK, 0 for Cancel.
giac::gen MsgBox(const giac::gen &args, const giac::context *ctx)
{
    const std::size_t n = ArgumentCount(args);
    if (n < 1 || n > 2)
        return InvalidDimension(ctx);
    const giac::gen &text = n == 2 ? args._VECTptr->front() : args;
    const bool okCancel = n == 2 && !giac::is_zero(args._VECTptr->back(), ctx);
    if (!CasDeviceMayInteract(CasEvaluatesUserEntry()))
        return NoInput();
    const giac::gen message = giac::string2gen(WideToUtf8(DisplayText(text, ctx)), false);
    const giac::gen answer = WaitForTheUser(
        [&] { return CallCalculatorName("MSGBOX", giac::makesequence(message, giac::gen(okCancel ? 1 : 0)), ctx); });
    if (IsGiacError(answer))
        return answer;
    return giac::gen(giac::is_zero(answer, ctx) ? 0 : 1);
}

// CHOOSE(var, title, item1, item2, ...) or CHOOSE(var, title, [items]): the
// calculator's choose box, opened at the item that var's value numbers;
// the item chosen (from 1), 0 after cancelling, is stored into var and
// answered. The arguments arrive as written: var is the name.
giac::gen Choose(const giac::gen &args, const giac::context *ctx)
{
    if (ArgumentCount(args) < 3 || args.type != giac::_VECT)
        return InvalidDimension(ctx);
    const giac::vecteur &v = *args._VECTptr;
    const giac::gen &var = v[0];
    if (var.type != giac::_IDNT)
        return ServedBadArgument(ctx);
    const giac::gen title = Evaluated(v[1], ctx);
    giac::vecteur items;
    for (std::size_t i = 2; i < v.size(); ++i)
        items.push_back(Evaluated(v[i], ctx));
    if (items.size() == 1 && items.front().type == giac::_VECT) {
        const giac::vecteur list = *items.front()._VECTptr;
        items = list;
    }
    if (items.empty())
        return ServedBadArgument(ctx);
    std::vector<std::u16string> texts;
    for (const giac::gen &item : items) {
        if (IsGiacError(item))
            return item;
        texts.push_back(DisplayText(item, ctx));
    }
    if (IsGiacError(title))
        return title;
    // The item that var's value numbers; the first for anything else.
    const giac::gen current = giac::evalf(giac::protecteval(var, 1, const_cast<giac::context *>(ctx)), 1, ctx);
    int initial = 1;
    if (current.type == giac::_DOUBLE_ && current._DOUBLE_val >= 1)
        initial = static_cast<int>(std::min<double>(current._DOUBLE_val, static_cast<double>(texts.size())));
    else if (current.type == giac::_INT_)
        initial = current.val;
    if (!CasDeviceMayInteract(CasEvaluatesUserEntry()))
        return NoInput();
    const int chosen = WaitForTheUser([&] { return CasDeviceChoose(DisplayText(title, ctx), texts, initial); });
    const giac::gen stored = StoreInto(var, giac::gen(chosen), ctx);
    return IsGiacError(stored) ? stored : giac::gen(chosen);
}

// INPUT(var [, title [, label [, help]]]): the calculator's form of one
// number field, prefilled with var's numeric value; OK stores the value
// typed into var and answers 1, Cancel stores nothing and answers 0. The
// arguments arrive as written: var is the name.
giac::gen Input(const giac::gen &args, const giac::context *ctx)
{
    const std::size_t n = ArgumentCount(args);
    if (n < 1 || n > 4)
        return InvalidDimension(ctx);
    const giac::vecteur v = n == 1 ? giac::makevecteur(args) : *args._VECTptr;
    const giac::gen &var = v[0];
    if (var.type != giac::_IDNT)
        return ServedBadArgument(ctx);
    const std::u16string name = DisplayText(var, ctx);
    // giac's texts for what is not given.
    std::u16string texts[] = {u"Input", name, u"Enter value for " + name};
    for (std::size_t i = 1; i < n; ++i) {
        const giac::gen text = Evaluated(v[i], ctx);
        if (IsGiacError(text))
            return text;
        texts[i - 1] = DisplayText(text, ctx);
    }
    if (!CasDeviceMayInteract(CasEvaluatesUserEntry()))
        return NoInput();
    const giac::gen current = giac::evalf(giac::protecteval(var, 1, const_cast<giac::context *>(ctx)), 1, ctx);
    TVexaObj *prefill = nullptr;
    if (current.type == giac::_DOUBLE_ || current.type == giac::_INT_ || current.type == giac::_ZINT) {
        prefill = CasToObject(current);
        HoldObject(prefill);
    }
    TVexaObj *typed = nullptr;
    const bool accepted =
        WaitForTheUser([&] { return CasDeviceInput(texts[0], texts[1], texts[2], prefill, &typed); });
    DropObjectRef(prefill);
    if (!accepted)
        return giac::gen(0);
    int code = ConvertFailed;
    const giac::gen value = ObjectToCas(typed, &code);
    ReleaseObjectRef(typed);
    if (!ConvertSucceeded(code))
        return ServedBadArgument(ctx);
    const giac::gen stored = StoreInto(var, value, ctx);
    return IsGiacError(stored) ? stored : giac::gen(1);
}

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

const char *const g_commandsOfNames[] = {"CHOOSE", "INPUT", nullptr};

} // namespace casbind
