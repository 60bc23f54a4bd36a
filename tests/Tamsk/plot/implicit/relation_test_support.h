// Test helpers: relations parsed from text and compiled into programs.
#pragma once

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/implicit/interval_program.h"

#include <memory>

struct TObjectReleaser {
    void operator()(TVexaObj *obj) const { ReleaseObject(obj); }
};
using TObjectHandle = std::unique_ptr<TVexaObj, TObjectReleaser>;

// The expression text parsed; an error object when it does not parse.
inline TObjectHandle ParseRelation(const char16_t *text)
{
    const char16_t *error = nullptr;
    return TObjectHandle(ParseText(text, &error, nullptr, nullptr, nullptr, false, true));
}

// Compiles text into program; false when the text does not parse or compile.
inline bool CompileText(TIntervalProgram &program, const char16_t *text, bool convertAngles = false)
{
    TObjectHandle relation = ParseRelation(text);
    if (IsErrorObject(relation.get()))
        return false;
    return program.Compile(relation.get(), convertAngles);
}

// How many instructions of op the program holds.
int CountOpcode(const TIntervalProgram &program, int op);
