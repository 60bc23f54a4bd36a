/*
 * Builds small expression trees by hand, turns objects into std::u16string and parses text for the
 * printer tests. The printing helpers copy the heap text they get into a string and free it, so a
 * caller never holds the raw buffer.
 */
#include "tests/Tamsk/language/printer/printer_test_support.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"

#include <cstdlib>
#include <vector>

TVexaObj *Num(int n) { return NewRealFromInt(n, true); }

TVexaObj *Var(const char16_t *name) { return NewCallNode(FindBuiltinByName(name, 0), nullptr, 0); }

TVexaObj *Call(const char16_t *name, std::initializer_list<TVexaObj *> args)
{
    const std::vector<TVexaObj *> items(args);
    return NewCallNode(FindBuiltinByName(name, 2), items.data(), static_cast<int>(items.size()));
}

TVexaObj *Block(std::initializer_list<TVexaObj *> statements)
{
    const std::vector<TVexaObj *> items(statements);
    return NewProgramFromItems(items.data(), static_cast<int>(items.size()));
}

std::u16string PrintWith(const TVexaObj *obj, CVexaPrintData *settings, unsigned flags)
{
    char16_t *text = ObjectToNewText(obj, settings, flags);
    // A null text becomes the empty string, and free accepts null, so both outcomes share one
    // path.
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

std::u16string PrintStd(const TVexaObj *obj)
{
    char16_t *text = ObjectToNewTextStd(obj);
    std::u16string out = text ? text : u"";
    std::free(text);
    return out;
}

TVexaObj *ParseOrNull(const std::u16string &text)
{
    const char16_t *position = nullptr;
    TVexaObj *obj = ParseText(text.c_str(), &position);
    // The error object is released here, so a null result leaves the caller nothing to free.
    if (IsErrorObject(obj)) {
        ReleaseObject(obj);
        return nullptr;
    }
    return obj;
}

CProgram *ProgramContext()
{
    static int standIn = 0;
    // Only the address counts; the pointer must not be dereferenced as a CProgram.
    return reinterpret_cast<CProgram *>(&standIn);
}
