// Evaluation through the firmware context: texts parsed and evaluated in the
// context's calculator without user interaction and within the system's
// time limit, errors shown through the desktop's status sink, and the
// colour and check-mark calls built from plain identifiers only.
#include "Tamsk/system/firmware_context/firmware_context.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/firmware_context/firmware_context_names.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <cstdlib>
#include <string>

namespace {

// Shared by every context; it stays null until SetFirmwareStatusSink is called, and passing null
// there silences messages again.
TFirmwareStatusSink g_statusSink = nullptr;

// With no sink the message is dropped before the string lookup. GetStringById answers null when no
// table holds the id, so the sink gets an empty text instead of a null pointer.
void ShowErrorMessage(TErrorCode code)
{
    if (!g_statusSink)
        return;
    const char16_t *text = GetStringById(static_cast<std::uint32_t>(ErrorMessageId(code)));
    g_statusSink(text ? text : u"", FirmwareStatusMilliseconds);
}

std::u16string Decimal(int value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

} // namespace

void SetFirmwareStatusSink(TFirmwareStatusSink sink) { g_statusSink = sink; }

// Two references are handled in turn: the parsed object is held across the evaluation and dropped
// after it, while the result keeps the one passed to the caller. With parseOnly the parsed object
// itself takes the result's place. A null text is parsed as an empty one.
TVexaObj *CFirmwareContext::evaluateText(const char16_t *text, bool reportParseErrors, bool parseOnly)
{
    select();
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text ? text : u"", &errorAt);
    if (IsErrorObject(parsed)) {
        // The code is read before the drop, which may free the object; the caller then gets an
        // error object made from that code.
        const TErrorCode code = ErrorObjectCode(parsed);
        if (reportParseErrors)
            ShowErrorMessage(code);
        DropObjectRef(parsed);
        return ErrorObject(code);
    }
    HoldObject(parsed);
    if (parseOnly)
        return parsed;
    TVexaObj *result = EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
    // Held before the parsed object is dropped, so that a result sharing parts with it outlives
    // the drop.
    HoldObject(result);
    DropObjectRef(parsed);
    if (IsErrorObject(result))
        ShowErrorMessage(ErrorObjectCode(result));
    return result;
}

TVexaObj *CFirmwareContext::evaluate(std::u16string_view text, bool reportParseErrors, bool parseOnly)
{
    // A view need not end in a 0, which evaluateText relies on; the copy supplies it and lives
    // until the call returns.
    const std::u16string copy(text);
    return evaluateText(copy.c_str(), reportParseErrors, parseOnly);
}

std::u16string CFirmwareContext::evaluateToText(std::u16string_view text)
{
    TVexaObj *result = evaluate(text, false, false);
    std::u16string answer;
    char16_t *printed = nullptr;
    // The error test comes first, so an error object is not printed as an answer. When nothing was
    // printed the pointer is still null, which std::free accepts.
    if (!IsErrorObject(result) && ObjectToNewTextChecked(result, nullptr, 0, &printed) == ErrNone && printed)
        answer = printed;
    std::free(printed);
    DropObjectRef(result);
    return answer;
}

bool CFirmwareContext::setColor(std::u16string_view name, std::uint32_t colour)
{
    if (!IsPlainVariableName(name))
        return false;
    // For F1 and colour 0x00FF00 the evaluated text is "F1(COLOR):=#FF00:24h". Only the absence of
    // an error counts; the value is dropped.
    TVexaObj *result = evaluate(ColourAssignmentText(name, colour), false, false);
    const bool stored = !IsErrorObject(result);
    DropObjectRef(result);
    return stored;
}

std::uint32_t CFirmwareContext::color(std::u16string_view name)
{
    if (!IsPlainVariableName(name))
        return 0;
    // A failed evaluation gives an empty text, which ReadColourText turns into 0, so 0 can mean
    // black as well as no colour.
    return ReadColourText(evaluateToText(std::u16string(name) + u"(COLOR)"));
}

bool CFirmwareContext::setChecked(std::u16string_view app, int index, bool checked)
{
    if (!IsPlainIdentifier(app))
        return false;
    const std::u16string call = checked ? u".CHECK(" : u".UNCHECK(";
    // For app Function, index 3 and checked true this evaluates "Function.CHECK(3)". A parse error
    // gives an empty text, hence false.
    return evaluateToText(std::u16string(app) + call + Decimal(index) + u")") == u"1";
}

bool CFirmwareContext::isChecked(std::u16string_view app, int index)
{
    if (!IsPlainIdentifier(app))
        return false;
    return evaluateToText(std::u16string(app) + u".ISCHECK(" + Decimal(index) + u")") == u"1";
}
