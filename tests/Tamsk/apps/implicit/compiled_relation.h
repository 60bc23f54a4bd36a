// A relation's text compiled into the interval program the relation app's
// searches evaluate, for the tests and benchmarks of those searches.
#pragma once

#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"

#include <memory>

// Null when the text does not parse or compile.
inline std::unique_ptr<TIntervalProgram> CompiledRelation(const char16_t *text)
{
    const char16_t *error = nullptr;
    TVexaObj *relation = ParseText(text, &error, nullptr, nullptr, nullptr, false, true);
    auto program = std::make_unique<TIntervalProgram>();
    const bool ok = !IsErrorObject(relation) && program->Compile(relation, false);
    ReleaseObject(relation);
    return ok ? std::move(program) : nullptr;
}
