// Reading and printing a generated program of 2,000 lines: functions with
// loops, conditions and expressions, as a long user program would have.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Each function is ten lines.
std::u16string GeneratedProgram(int lines)
{
    std::u16string text = u"EXPORT TOTAL:=0;\n";
    // A function adds ten lines, so lines = 2000 runs f from 0 to 199 and gives 200 functions
    // after the EXPORT TOTAL line.
    for (int f = 0; text.size() < 1 || f * 10 < lines; ++f) {
        // The three letters after F are f in base 26, lowest digit first: f = 0 gives FAAA and f =
        // 27 gives FBBA. Names stay distinct for the first 17,576 functions.
        const char16_t name[] = {u'F', static_cast<char16_t>(u'A' + f % 26),
                                 static_cast<char16_t>(u'A' + (f / 26) % 26),
                                 static_cast<char16_t>(u'A' + (f / 676) % 26), 0};
        text.append(u"EXPORT ").append(name).append(u"(N)\nBEGIN\n LOCAL k, s:=0;\n FOR k FROM 1 TO N DO\n");
        text += u"  IF k MOD 3==0 AND NOT k>N/2 THEN s:=s+k^2*(N-1); ELSE s:=s-(k+1)/3; END;\n";
        text += u"  WHILE s>1000 DO s:=s/2; END;\n END;\n";
        text += u" TOTAL:=TOTAL+MAX(s,0);\n RETURN s;\nEND;\n";
    }
    return text;
}

CProgram *ProgramContext()
{
    // The address of a static int serves as a non-null context that is the same on every call.
    // There is no CProgram behind it, so nothing may read or write members through this pointer.
    static int standIn = 0;
    return reinterpret_cast<CProgram *>(&standIn);
}

void BM_ParseProgram2000Lines(benchmark::State &state)
{
    const std::u16string text = GeneratedProgram(2000);
    for (auto _ : state) {
        const char16_t *position = nullptr;
        TVexaObj *program = ParseText(text.c_str(), &position, ProgramContext());
        // SkipWithError does not leave the function, so the release below still runs for an error
        // object.
        if (IsErrorObject(program))
            state.SkipWithError("the generated program does not parse");
        ReleaseObject(program);
    }
    // A char16_t unit counts as two bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * text.size()));
}
BENCHMARK(BM_ParseProgram2000Lines);

void BM_PrintProgram2000Lines(benchmark::State &state)
{
    const std::u16string text = GeneratedProgram(2000);
    const char16_t *position = nullptr;
    TVexaObj *program = ParseText(text.c_str(), &position, ProgramContext());
    if (IsErrorObject(program)) {
        state.SkipWithError("the generated program does not parse");
        return;
    }
    // This reference keeps the one parsed program for all passes; ReleaseObjectRef gives it back
    // after the loop.
    RetainObject(program);
    std::size_t units = 0;
    for (auto _ : state) {
        char16_t *printed = ObjectToNewTextStd(program);
        units = std::char_traits<char16_t>::length(printed);
        // Each pass gets a new text that the caller must free, so the time covers its allocation,
        // the length count and the free.
        std::free(printed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * units));
    ReleaseObjectRef(program);
}
BENCHMARK(BM_PrintProgram2000Lines);

} // namespace
