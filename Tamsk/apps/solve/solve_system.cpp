/*
 * Turns equation objects and variable names into one fsolve command, passes it to the solver
 * function and puts the answer into the variables. SolveSystem drives the rest: it prints the
 * equations, collects the guesses, converts the command to UTF-8, splits the reply with
 * ReadSystemAnswer and parses the numbers before the first store. The solver is reached through a
 * pointer shared by the whole file, so a swap through SetSystemSolver holds for later calls until
 * it is swapped again.
 */
#include "Tamsk/apps/solve/solve_system.h"

#include "Tamsk/apps/solve/solve_values.h"
#include "Tamsk/builtins/cas/calls/cas_fsolve.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <cstdlib>

namespace solveapp {

namespace {

TSystemSolver g_solver = CasSolveText;

// The printed text comes as a buffer that must be freed here, so it is copied first. A null result
// gives an empty string, and free accepts null.
std::u16string PrintStandard(const TVexaObj *object)
{
    char16_t *text = ObjectToNewTextStd(object);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

void AppendList(std::u16string &out, const std::vector<std::u16string> &items)
{
    out += u'[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += u',';
        out += items[i];
    }
    out += u']';
}

bool NumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E'; }

} // namespace

std::u16string SystemCommand(const std::vector<std::u16string> &equations, const std::vector<std::u16string> &names,
                             const std::vector<std::u16string> &guesses)
{
    std::u16string out = u"fsolve(";
    AppendList(out, equations);
    out += u',';
    AppendList(out, names);
    out += u',';
    AppendList(out, guesses);
    out += u')';
    return out;
}

// Starts after the "[" and closes a value at a "," or "]". For "[1.5,-2e3]" it stores "1.5" at the
// comma and "-2E3" at the bracket, then compares 2 with count. A space is refused because
// NumberCharacter does not list it. After a false return, values may still hold the items read so
// far.
bool ReadSystemAnswer(const std::string &answer, std::size_t count, std::vector<std::u16string> *values)
{
    values->clear();
    if (answer.size() <= 2 || answer.front() != '[' || answer.back() != ']')
        return false;
    std::u16string value;
    for (std::size_t i = 1; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == ',' || c == ']') {
            // Catches missing items, as in "[1,,2]" or "[1,]".
            if (value.empty())
                return false;
            values->push_back(value);
            value.clear();
            // A "]" is accepted only as the last character, so "[1]2]" fails here.
            if (c == ']' && i + 1 != answer.size())
                return false;
            continue;
        }
        if (!NumberCharacter(c))
            return false;
        value += static_cast<char16_t>(c == 'e' ? 'E' : c);
    }
    return values->size() == count;
}

// Passing null brings back CasSolveText, so g_solver can be called without a null check.
void SetSystemSolver(TSystemSolver solver) { g_solver = solver ? solver : CasSolveText; }

std::string ToUtf8(const std::u16string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined and its second unit skipped by ++i: D83D DE00 gives 10000 +
        // F400 + 200 = 1F600 in hex, which takes the four-byte branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::uint32_t SolveSystem(const std::vector<TVexaObj *> &equations, const std::vector<std::u16string> &names)
{
    // Must come before the first print: with "," as decimal mark, a guess of 1.5 would read as two
    // list items. It lasts until the return, so ReadNumber parses the answer under the same
    // setting.
    const TDotMarkScope mark;
    std::vector<std::u16string> printed, guesses;
    for (TVexaObj *equation : equations)
        printed.push_back(PrintStandard(equation));
    for (const std::u16string &name : names) {
        TBcdReal value{};
        if (NameValue(name, &value)) {
            TObjRef object;
            object.FromValue(value);
            guesses.push_back(PrintStandard(object.Get()));
        } else {
            // Keeps the guesses list as long as the names list, entry for entry.
            guesses.push_back(u"0");
        }
    }
    std::string answer;
    const int result = g_solver(ToUtf8(SystemCommand(printed, names, guesses)), &answer);
    if (result == CasSolveUnreadable)
        return StringSolverError;
    std::vector<std::u16string> values;
    if (result != CasSolveAnswered || !ReadSystemAnswer(answer, names.size(), &values))
        return StringCannotFindSolution;
    // Every value must read as a real before anything is stored.
    std::vector<TObjRef> reals(values.size());
    // The character test also lets through texts such as "-" or "1.2.3", so parsing and evaluating
    // decide here.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!ReadNumber(values[i], reals[i]))
            return StringCannotFindSolution;
    // A store that fails takes back the ones made before it.
    std::vector<TBcdReal> before(names.size());
    std::vector<bool> hadValue(names.size());
    // The old values are all read before the first store, as a later read could already see a new
    // value.
    for (std::size_t i = 0; i < names.size(); ++i)
        hadValue[i] = NameValue(names[i], &before[i]);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (StoreValue(names[i], reals[i].Get()) == 0)
            continue;
        for (std::size_t j = 0; j < i; ++j)
            StoreReal(names[j], hadValue[j] ? before[j] : RealZero);
        return StringCannotFindSolution;
    }
    return 0;
}

} // namespace solveapp
