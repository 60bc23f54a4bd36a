// INPUT: one edit field per variable on the pages of an input form, laid
// out in one column (seven variables or fewer) or two, seven rows a page.
// The form runs on the first entry; after OK the variables are assigned by
// one block of name := value statements that the interpreter evaluates.
#include "Tamsk/builtins/handler_frame.h"
#include "Tamsk/builtins/interaction_builtins.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/eval_teller.h"
#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/object_records.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/language/printer.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/event_queue.h"
#include "Tamsk/ui/input_form.h"
#include "Tamsk/ui/text.h"
#include "Tamsk/ui/ui_helpers.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kStringInputTitle = 1411;
constexpr std::uint32_t kStringInputHelp = 1412;
constexpr int kRowsPerPage = 7;
constexpr int kRowLimit = 70;
constexpr int kRowHeight = 26;
constexpr int kFirstRowY = 24;
constexpr int kLabelGap = 5;
constexpr int kLabelFont = 3;
constexpr int kOneColumnLimit = 7;
// LayOut accepts rows - 1 up to kRowLimit, which is 71 rows, so two columns hold at most 142
// variables.
constexpr int kVariableLimit = 2 * (kRowLimit + 1);
constexpr std::uint32_t kFieldFlags = 0x28;

// The kind follows from the initial value and decides both the edit flags and how InputClose reads
// the field back.
enum class TFieldKind { Numeric, Text, Object };

// The dialog edits point into label, help and initial, so these strings must not change or move
// once LayOut has taken their addresses.
struct TInputField {
    TVexaObj *name;            // as written
    TFieldKind kind;
    std::u16string label;
    std::u16string help;
    std::u16string initial;
    TBcdReal number{};         // a numeric field's initial value
    TVexaObj *value = nullptr; // the new value after OK (held)
};

// The pages point into edits and at each other, and the edits point into fields. None of these
// vectors may grow after LayOut, and the run must outlive the form, which reaches it through its
// owner value.
struct TInputRun {
    std::vector<TInputField> fields;
    std::vector<std::u16string> titles;
    std::vector<TDialogPage> pages;
    std::vector<std::vector<TDialogEdit>> edits;
    bool done = false;
    bool accepted = false;
};

std::u16string OwnText(const TVexaObj *obj)
{
    // A string gives its bare characters; other objects go through the printer, and a failed print
    // gives empty text.
    if (IsObjectOfType(obj, ObjString))
        return std::u16string(StringText(obj), static_cast<std::size_t>(StringLength(obj)));
    char16_t *text = ObjectToNewText(obj, nullptr, 0);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

// The i-th element of a per-variable argument, or null when it gives none.
const TVexaObj *Element(TVexaObj **args, int argc, int a, int i)
{
    if (a >= argc)
        return nullptr;
    const TVexaObj *arg = args[a];
    // A single value serves the first variable only. A list shorter than the names gives null for
    // the rest, and the caller then uses its default.
    if (!IsObjectOfType(arg, ObjList))
        return i == 0 ? arg : nullptr;
    return i < ListCount(arg) ? ListItems(arg)[i] : nullptr;
}

bool IsVariableName(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjIdentifier))
        return true;
    if (!IsObjectOfType(obj, ObjCall))
        return false;
    // A call counts as a name when it has no builtin record, or when its record has a store
    // routine and so can be assigned to.
    const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
    return !desc || desc->store != nullptr;
}

// The variables as written: one name, or a list of names (the parser keeps
// {A,B} as an EVALLIST call around the list). Only plain names are taken.
int CollectNames(TVexaObj *written, TVexaObj **out)
{
    // Returns the number of names, or -1 when the list is empty, too long or holds something that
    // is no name.
    TVexaObj *list = written;
    if (IsObjectOfType(written, ObjCall) && CallArgCount(written) == 1 && IsObjectOfType(CallArgs(written)[0], ObjList))
        list = CallArgs(written)[0];
    if (!IsObjectOfType(list, ObjList)) {
        if (!IsVariableName(written))
            return -1;
        out[0] = written;
        return 1;
    }
    const int n = ListCount(list);
    // The upper bound also protects out, which the caller sizes to kVariableLimit.
    if (n == 0 || n > kVariableLimit)
        return -1;
    for (int i = 0; i < n; ++i) {
        if (!IsVariableName(ListItems(list)[i]))
            return -1;
        out[i] = ListItems(list)[i];
    }
    return n;
}

int LabelWidth(const std::u16string &text)
{
    int width = 0;
    MeasureText(text.c_str(), &width, nullptr, kLabelFont, 0x7FFF, 0x7FFF, false, false, false);
    return width;
}

// Shortens the label with '…' (keeping a final ':') until it takes at most
// a third of the field.
std::u16string FitLabel(std::u16string label, int fieldWidth)
{
    while (!label.empty() && LabelWidth(label) + kLabelGap > fieldWidth / 3) {
        const bool colon = label.size() >= 2 && label.back() == u':';
        label.pop_back();
        if (label.empty())
            break;
        if (colon) {
            label.back() = u'\u2026';
            label.push_back(u':');
        } else {
            label.back() = u'\u2026';
        }
        if (label.size() <= 2)
            break;
    }
    return label;
}

const char16_t *InputTitle(Cdialog *form, std::uint32_t page, char16_t *, int)
{
    auto *run = reinterpret_cast<TInputRun *>(form->Owner());
    if (!run || run->titles.empty())
        return UiString(kStringInputTitle);
    // Pages beyond the last title repeat it: with two titles, the third page shows the second one.
    return run->titles[std::min<std::size_t>(page, run->titles.size() - 1)].c_str();
}

// The value of a field's text parsed and evaluated; null when it is empty or
// does not read.
TVexaObj *ParsedValue(const char16_t *text)
{
    if (!text || !text[0])
        return nullptr;
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text, &errorAt, nullptr, nullptr, nullptr, false, true);
    if (IsErrorObject(parsed))
        return nullptr;
    // Both objects are held across the evaluation, and the value is retained before the parsed
    // object is released in case it shares that object. The caller receives a held value and must
    // release it.
    RetainObject(parsed);
    TVexaObj *value = EvalObject(parsed);
    RetainObject(value);
    ReleaseObjectRef(parsed);
    if (IsErrorObject(value)) {
        ReleaseObjectRef(value);
        return nullptr;
    }
    return value;
}

// Returning false keeps the form open. Closing without OK reads no field and leaves accepted
// false.
bool InputClose(Cdialog *form, bool accepted)
{
    auto *run = reinterpret_cast<TInputRun *>(form->Owner());
    if (!run)
        return true;
    if (accepted) {
        const TDialogPageState *state = &form->firstState;
        std::size_t field = 0;
        // Page states are walked in step with the pages, while field runs on across them. This
        // relies on LayOut placing the fields in order: with 15 variables, page one has fields 0
        // to 13 and page two field 14.
        for (std::size_t p = 0; p < run->pages.size() && state; ++p, state = state->next) {
            for (std::uint32_t i = 0; i < run->pages[p].editCount; ++i, ++field) {
                TInputField &f = run->fields[field];
                TVexaObj *value = nullptr;
                // A number the edit has already read is used directly. If there is none, or no
                // object can be made from it, the text is parsed and evaluated, so an expression
                // is accepted too.
                if (f.kind == TFieldKind::Numeric) {
                    if (state->values[i].kind != KindUndefined)
                        value = NewRealObject(&state->values[i], 0, false);
                    if (value && IsErrorObject(value))
                        value = nullptr;
                    // ParsedValue returns a held object, while the direct number still needs its
                    // reference; after this each path owns exactly one.
                    if (!value)
                        value = ParsedValue(state->texts[i]);
                    else
                        RetainObject(value);
                } else if (f.kind == TFieldKind::Text) {
                    // Text is taken literally and never evaluated, and an empty field gives an
                    // empty string instead of being refused.
                    value = NewStringFromText(state->texts[i] ? state->texts[i] : u"", -1, false);
                    RetainObject(value);
                } else {
                    value = ParsedValue(state->texts[i]);
                }
                // An empty or unreadable field refuses the OK. Values already stored for earlier
                // fields stay held until the next OK replaces them or ReleaseValues drops them.
                if (!value) {
                    FlashForbidden();
                    return false;
                }
                ReleaseObjectRef(f.value);
                f.value = value;
            }
        }
    }
    run->accepted = accepted;
    // This is the flag RunEventLoop was given, so setting it ends the wait in RunInputForm.
    run->done = true;
    return true;
}

// Pages of seven rows, one column or two.
bool LayOut(TInputRun &run)
{
    const int n = static_cast<int>(run.fields.size());
    // Seven variables give one column of seven rows; eight give two columns of four.
    const bool twoColumns = n > kOneColumnLimit;
    const int fieldWidth = (twoColumns ? kScreenWidth / 2 : kScreenWidth) - 8;
    const int rows = twoColumns ? (n + 1) / 2 : n;
    if (rows - 1 > kRowLimit)
        return false;
    // Rounds up: 15 variables make 8 rows, and (8 + 6) / 7 gives 2 pages.
    const int pageCount = (rows + kRowsPerPage - 1) / kRowsPerPage;
    run.pages.resize(static_cast<std::size_t>(pageCount));
    run.edits.resize(static_cast<std::size_t>(pageCount));
    for (int i = 0; i < n; ++i) {
        TInputField &f = run.fields[static_cast<std::size_t>(i)];
        // Two columns fill left to right and then down, so variables 0 and 1 share the first row.
        // InputClose depends on this order.
        const int row = twoColumns ? i / 2 : i;
        const int left = twoColumns && (i % 2) ? kScreenWidth / 2 : 0;
        // The label is shortened before its width and address are taken, because the edit starts
        // right after it and gets the remaining width.
        f.label = FitLabel(f.label, fieldWidth);
        const int labelRoom = LabelWidth(f.label) + kLabelGap;
        TDialogEdit edit;
        edit.x = left + labelRoom;
        edit.y = kRowHeight * (row % kRowsPerPage) + kFirstRowY;
        edit.width = fieldWidth - labelRoom;
        // A numeric field carries both the numeric and the object flag, a text field neither.
        edit.flags = kFieldFlags | (f.kind == TFieldKind::Numeric ? dialog_edit::kNumeric : 0) |
                     (f.kind == TFieldKind::Text ? 0 : dialog_edit::kObject);
        edit.label.text = f.label.c_str();
        edit.helpText = f.help.c_str();
        // A numeric field starts from the number itself, not from its printed text.
        if (f.kind == TFieldKind::Numeric)
            edit.defaultValue = f.number;
        else
            edit.initialText = f.initial.c_str();
        auto &page = run.edits[static_cast<std::size_t>(row / kRowsPerPage)];
        if (page.size() >= static_cast<std::size_t>(kDialogMaxFields))
            return false;
        page.push_back(edit);
    }
    // The pages are linked only now, when each edit list is full; a later push_back could move the
    // edits and leave page.edits dangling.
    for (int p = 0; p < pageCount; ++p) {
        TDialogPage &page = run.pages[static_cast<std::size_t>(p)];
        page.flags = dialog_page::kModal;
        page.editCount = static_cast<std::uint32_t>(run.edits[static_cast<std::size_t>(p)].size());
        page.edits = run.edits[static_cast<std::size_t>(p)].data();
        page.initialKind = kDialogEdit;
        page.previous = p > 0 ? &run.pages[static_cast<std::size_t>(p - 1)] : nullptr;
        page.next = p + 1 < pageCount ? &run.pages[static_cast<std::size_t>(p + 1)] : nullptr;
        page.closeHook = InputClose;
        page.userData = static_cast<std::uint32_t>(p);
        page.title = InputTitle;
    }
    return true;
}

// Fills the fields from the arguments; false when an argument does not fit.
bool BuildFields(TInputRun &run, TVexaObj **names, int n, TVexaObj **args, int argc)
{
    // A per-variable list may be shorter than the names but not longer.
    for (int a = 2; a < argc; ++a)
        if (IsObjectOfType(args[a], ObjList) && ListCount(args[a]) > n)
            return false;
    // The second argument is one title or a list of titles, one per page; anything but strings
    // refuses the call.
    if (argc > 1) {
        if (IsObjectOfType(args[1], ObjString)) {
            run.titles.push_back(OwnText(args[1]));
        } else if (IsObjectOfType(args[1], ObjList)) {
            for (int i = 0; i < ListCount(args[1]); ++i) {
                if (!IsObjectOfType(ListItems(args[1])[i], ObjString))
                    return false;
                run.titles.push_back(OwnText(ListItems(args[1])[i]));
            }
        } else {
            return false;
        }
    }
    const std::u16string helpPattern = UiString(kStringInputHelp);
    for (int i = 0; i < n; ++i) {
        // With one variable the first argument is its current value, even when that is a list.
        // With several, the i-th element is used, and zero stands in where there is none.
        const TVexaObj *current = n == 1 || !IsObjectOfType(args[0], ObjList) || i >= ListCount(args[0])
                                      ? (n == 1 ? args[0] : StaticZero())
                                      : ListItems(args[0])[i];
        // An explicit initial value takes precedence over the current one, and its type then
        // decides the kind of field.
        const TVexaObj *initial = Element(args, argc, 5, i);
        if (!initial)
            initial = current;
        TInputField f{names[i], TFieldKind::Object, {}, {}, {}};
        f.kind = IsObjectOfType(initial, ObjReal)     ? TFieldKind::Numeric
                 : IsObjectOfType(initial, ObjString) ? TFieldKind::Text
                                                      : TFieldKind::Object;
        const TVexaObj *label = Element(args, argc, 2, i);
        f.label = label ? OwnText(label) : OwnText(names[i]) + u":";
        const TVexaObj *help = Element(args, argc, 3, i);
        if (help) {
            f.help = OwnText(help);
        } else {
            // The default help puts the label, without its final colon, in place of the first ◇ of
            // the pattern: "A:" inserts "A". This happens before LayOut shortens labels, so the
            // help shows the full text.
            std::u16string bare = f.label;
            if (!bare.empty() && bare.back() == u':')
                bare.pop_back();
            f.help = helpPattern;
            const std::size_t mark = f.help.find(u'\u25C7');
            if (mark != std::u16string::npos)
                f.help.replace(mark, 1, bare);
        }
        f.initial = OwnText(initial);
        if (f.kind == TFieldKind::Numeric)
            GetRealValue(initial, &f.number);
        run.fields.push_back(std::move(f));
    }
    return LayOut(run);
}

// The block name_1 := value_1; ...; of the accepted form.
TVexaObj *Assignments(TInputRun &run)
{
    // On failure the error object itself is returned in place of a block, and the loop stops at
    // the field that caused it.
    const TBuiltinDesc *store = RecordNamed(u":=");
    std::vector<TVexaObj *> statements;
    TVexaObj *failure = nullptr;
    for (TInputField &f : run.fields) {
        TVexaObj *node = NewCallNode2(store, f.name, f.value);
        if (IsErrorObject(node)) {
            failure = node;
            break;
        }
        RetainObject(node);
        statements.push_back(node);
    }
    TVexaObj *block = failure ? failure : NewProgramFromItems(statements.data(), static_cast<int>(statements.size()));
    // The references held in statements are dropped on both paths, so a failure part way does not
    // leak the nodes already built.
    for (TVexaObj *node : statements)
        ReleaseObjectRef(node);
    return block;
}

void ReleaseValues(TInputRun &run)
{
    // This must run after Assignments, which builds its nodes from these values.
    for (TInputField &f : run.fields) {
        ReleaseObjectRef(f.value);
        f.value = nullptr;
    }
}

// The form on the desktop until it closes; whether it closed with OK.
bool RunInputForm(TInputRun &run)
{
    if (!g_system || !g_desktop)
        return false;
    g_system->terminal.Hide();
    // The address of run becomes the form's owner value, which InputTitle and InputClose cast
    // back.
    Cdialog *form = OpenDialog(run.pages.data(), reinterpret_cast<std::intptr_t>(&run));
    if (!form)
        return false;
    g_system->RunEventLoop(&run.done);
    if (!run.done) {
        // Nothing can close it (no input source): it goes with nothing taken.
        run.done = true;
        delete form;
    }
    return run.accepted;
}

} // namespace

TVexaObj *InputHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    EvalTeller teller(args, argc);
    // A later entry finds the phase set below, meaning the assignments were handed over, and
    // answers 1 without opening the form again.
    if (teller.Phase() != 0)
        return StaticReal(1);
    TEvalContext *context = teller.Context();
    if (context && (context->flags & EvalFlagNoInteraction))
        return ErrorObject(ErrNoInput);
    // args holds evaluated values, so the names to assign must come from the call as written, kept
    // in the context's top frame.
    TVexaObj *written = context && context->top >= 0 ? context->FrameObj(context->top) : nullptr;
    if (!IsObjectOfType(written, ObjCall) || CallArgCount(written) < 1)
        return ErrorObject(ErrInvalidInput);
    std::vector<TVexaObj *> names(kVariableLimit);
    const int n = CollectNames(CallArgs(written)[0], names.data());
    if (n < 1)
        return ErrorObject(ErrInvalidInput);
    TInputRun run;
    if (!BuildFields(run, names.data(), n, args, argc))
        return ErrorObject(ErrInvalidInput);
    // Pending events are dropped so that keys pressed earlier do not reach the new form.
    if (g_eventQueue)
        g_eventQueue->Clear();
    // A form that was cancelled or could not open gives 0 and assigns nothing. Values may still be
    // held from an OK that was refused at a later field.
    if (!RunInputForm(run)) {
        ReleaseValues(run);
        return StaticZero();
    }
    TVexaObj *block = Assignments(run);
    ReleaseValues(run);
    if (IsErrorObject(block))
        return block;
    // The frame keeps the block until the call ends.
    teller.SetArgument(0, block);
    // Without this the next entry would be taken for the first and open the form again.
    teller.SetPhase(1);
    return teller.ClearSlot(block);
}
