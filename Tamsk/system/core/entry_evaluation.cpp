/*
 * Parses and evaluates the entry line for the system, and checks it as CAS input. The text comes
 * through the entry-line hooks; a syntax error sets the cursor and shows a message, leaving the
 * text in the line. Pushing to the history takes the text out of the line, so it comes only after
 * the text has been parsed. EvaluateCommandLineToReal builds on EvaluateCommandLineSequence, and
 * CheckCasCommandLine on CasParseErrorIndex.
 */
#include "Tamsk/system/core/entry_evaluation.h"

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/ui/popups/message_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The hook pointers are null until their owners install them, so each is tested before it is
// called.
TEntryLineHooks g_entryLine;
TCasParseHooks g_casParse;

constexpr std::string_view kEndOfInput = "end of input";

const char16_t *EntryText() { return g_entryLine.text ? g_entryLine.text() : u""; }

// The message is picked by adding the code to the base: code 22 gives 653 + 22 = 675, the syntax
// error string.
void ShowError(int code) { ShowMessage(static_cast<std::uint32_t>(ErrorStringBase + code), nullptr, nullptr, false); }

void ReportSyntaxError(const char16_t *text, const char16_t *errorAt, int code)
{
    // The cursor moves only for an error position at or after the start of the text; the
    // difference of the two pointers is a count of UTF-16 units.
    if (g_entryLine.setCursor && errorAt && errorAt >= text)
        g_entryLine.setCursor(static_cast<int>(errorAt - text));
    ShowError(code);
}

// UTF-8 of a UTF-16 text, and the UTF-16 position of every byte boundary.
std::string ToUtf8(std::u16string_view text, std::vector<int> &unitOfByte)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int unit = static_cast<int>(i);
        char32_t c = CodePointAt(text, i);
        if (c == LoneSurrogate)
            c = U'\uFFFD';
        char bytes[4];
        const int n = EncodeUtf8(c, bytes);
        for (int k = 0; k < n; ++k) {
            out.push_back(bytes[k]);
            unitOfByte.push_back(unit);
        }
    }
    // One more entry stands for the end, so an index equal to the UTF-8 size is valid too. "é+"
    // has 3 bytes and gives 0, 0, 1, 2.
    unitOfByte.push_back(static_cast<int>(text.size()));
    return out;
}

// Evaluates for the system: no user interaction and the system's time limit.
TVexaObj *Evaluate(TVexaObj *obj) { return EvalObjectFor(obj, EvalFlagNoInteraction, SystemEvalTimeLimit()); }

} // namespace

void SetEntryLineHooks(const TEntryLineHooks &hooks) { g_entryLine = hooks; }
const TEntryLineHooks &EntryLineHooks() { return g_entryLine; }

void SetCasParseHooks(const TCasParseHooks &hooks) { g_casParse = hooks; }
const TCasParseHooks &CasParseHooks() { return g_casParse; }

int CasParseErrorIndex(const char16_t *text, void **value)
{
    const std::u16string_view wide = text ? std::u16string_view(text) : std::u16string_view();
    std::vector<int> unitOfByte;
    const std::string utf8 = ToUtf8(wide, unitOfByte);
    int errorByte = 0;
    const char *token = nullptr;
    // Without a parser or a system the text counts as wrong at position 0, and *value is left as
    // it was.
    if (!g_casParse.parse || !g_system)
        return 0;
    if (g_casParse.parse(g_system->casContext, utf8.c_str(), value, &errorByte, &token))
        return -1;
    // errorByte counts from 1 the byte after the offending token; a text
    // that ends too early is marked at its end.
    const std::string_view tokenText = token ? std::string_view(token) : std::string_view();
    const int size = static_cast<int>(utf8.size());
    if (tokenText == kEndOfInput)
        return unitOfByte[static_cast<std::size_t>(std::clamp(errorByte, 0, size))];
    // Bytes are turned into UTF-16 units before the token's length is taken off. For "é+)" with
    // the token ")" and errorByte 5, entry 4 is unit 3, and 3 - 1 = 2 is where ")" stands.
    const int tokenEnd = unitOfByte[static_cast<std::size_t>(std::clamp(errorByte - 1, 0, size))];
    return std::max(tokenEnd - static_cast<int>(tokenText.size()), 0);
}

const char16_t *CasParseErrorPtr(const char16_t *text, void **value)
{
    const int position = CasParseErrorIndex(text, value);
    // Null means that the text parsed or that text itself was null.
    return position < 0 || !text ? nullptr : text + position;
}

void CSystem::PushCommandLineHistory()
{
    if (g_entryLine.takeText)
        PushEntryText(g_entryLine.takeText());
}

TVexaObj *CSystem::EvaluateCommandLine(bool push)
{
    const char16_t *text = EntryText();
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(text, &errorAt);
    if (IsErrorObject(parsed)) {
        ReportSyntaxError(text, errorAt, ErrorObjectCode(parsed));
        return parsed;
    }
    HoldObject(parsed);
    TVexaObj *result = Evaluate(parsed);
    // The result is held before parsed is dropped, so that a result sharing parts with it
    // survives. The hold is then undone and the caller gets the result without it. Only a result
    // that is not an error sends the text to the history.
    HoldObject(result);
    DropObjectRef(parsed);
    UnholdObject(result);
    if (IsErrorObject(result))
        ShowError(ErrorObjectCode(result));
    else if (push)
        PushCommandLineHistory();
    return result;
}

bool CSystem::CheckCasCommandLine()
{
    const char16_t *text = EntryText();
    void *value = nullptr;
    const int position = CasParseErrorIndex(text, &value);
    if (position < 0) {
        PushCommandLineHistory();
        return true;
    }
    if (g_entryLine.setCursor)
        g_entryLine.setCursor(position);
    ShowMessage(StringSyntaxError, nullptr, nullptr, false);
    return false;
}

TVexaObj *CSystem::EvaluateCommandLineSequence(bool push)
{
    const char16_t *text = EntryText();
    const char16_t *errorAt = nullptr;
    TVexaObj *result = ParseAndEvalIfCall(text, &errorAt, nullptr, nullptr, nullptr, false);
    if (IsErrorObject(result) && errorAt) {
        ReportSyntaxError(text, errorAt, ErrorObjectCode(result));
        return result;
    }
    // The text is pushed before the steps of a program run, so it stays in the history even when
    // one of them fails.
    if (push)
        PushCommandLineHistory();
    if (!IsObjectOfType(result, ObjProgram))
        return result;
    HoldObject(result);
    TVexaObj *program = result;
    // A program without steps answers zero. Otherwise each value is held before the previous one
    // is dropped, and the first error ends the loop and becomes the answer.
    TVexaObj *last = StaticZero();
    for (int i = 0; i < ListCount(program); ++i) {
        TVexaObj *value = Evaluate(ListItems(program)[i]);
        HoldObject(value);
        DropObjectRef(last);
        last = value;
        if (IsErrorObject(value)) {
            ShowError(ErrorObjectCode(value));
            break;
        }
    }
    DropObjectRef(program);
    UnholdObject(last);
    return last;
}

TBcdReal CSystem::EvaluateCommandLineToReal(bool push)
{
    TBcdReal value = RealZero;
    // Pushing is put off with false, so the text stays in the line until a real number has come
    // out of it. Every failure returns zero.
    TVexaObj *result = EvaluateCommandLineSequence(false);
    if (IsErrorObject(result))
        return value;
    HoldObject(result);
    TVexaObj *again = Evaluate(result);
    HoldObject(again);
    if (GetRealValue(again, &value)) {
        if (push)
            PushCommandLineHistory();
    } else {
        // Set back to zero in case the failed conversion wrote to value.
        value = RealZero;
        if (IsErrorObject(again))
            ShowError(ErrorObjectCode(again));
        else
            ShowMessage(StringInvalidInput, nullptr, nullptr, false);
    }
    DropObjectRef(again);
    DropObjectRef(result);
    return value;
}
