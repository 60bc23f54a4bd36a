// What the firmware does next with an object that came from outside, for
// the fuzz targets of its readers: ConsumeObject prints it into a bounded
// buffer, flattens it and reads the stream back, and evaluates it the way
// the desktop does (no user interaction, a small step budget, a small frame
// stack), then prints and flattens the value too. It aborts on a broken
// contract; the caller checks that no object was left behind.
#pragma once

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/text_sink.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace fuzz {

// Printed text is cut at this many units (the printer fails when full).
inline constexpr std::uint32_t kPrintUnits = 1u << 16;
// Calls and statements one evaluation may start.
inline constexpr std::uint64_t kStepBudget = 1000;
// Words of the frame stack one evaluation may use.
inline constexpr std::uint32_t kFrameStackWords = 1u << 15;
// Streams longer than this are measured, not written.
inline constexpr std::uint32_t kFlatBytes = 1u << 20;
inline constexpr int kHomeVars = 27;

inline TVexaObj *g_homeVars[kHomeVars];

// Evaluation sees only the home variables A-Z and θ of a system.
inline void InstallHomeVars()
{
    static const bool installed = [] {
        TEvalServices services;
        services.homeVarSlot = [](int i) { return &g_homeVars[i]; };
        SetEvalServices(services);
        SetEvalStackLimit(kFrameStackWords);
        return true;
    }();
    (void)installed;
}

inline void ClearHomeVars()
{
    for (TVexaObj *&slot : g_homeVars) {
        ReleaseObjectRef(slot);
        slot = nullptr;
    }
}

// Children of a tree node, for walks with an explicit stack.
template <typename Visit>
void ForEachChild(const TVexaObj *obj, Visit visit)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(obj); ++i)
            visit(ListItems(obj)[i]);
        break;
    case ObjCall:
        if (!As<TCallObj>(obj)->desc)
            visit(As<TCallObj>(obj)->leading);
        for (int i = 0; i < CallArgCount(obj); ++i)
            visit(CallArgs(obj)[i]);
        break;
    case ObjUnit:
        visit(As<TUnitObj>(obj)->value);
        break;
    case ObjUserFunction:
        visit(As<TUserFunctionObj>(obj)->body);
        break;
    default:
        break;
    }
}

// Whether a tree without shared nodes is nested no deeper than limit levels
// below its root.
inline bool NestedWithin(const TVexaObj *root, int limit)
{
    std::vector<std::pair<const TVexaObj *, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [obj, depth] = pending.back();
        pending.pop_back();
        if (!obj || !IsHeapObject(obj))
            continue;
        if (depth > limit)
            return false;
        ForEachChild(obj, [&, depth = depth](const TVexaObj *child) { pending.emplace_back(child, depth + 1); });
    }
    return true;
}

inline void PrintCapped(const TVexaObj *obj, std::uint16_t layout)
{
    static char16_t buffer[kPrintUnits];
    TTextSink sink(buffer, kPrintUnits, nullptr, layout);
    ObjectToText(obj, &sink);
    Check(sink.Length() < kPrintUnits && buffer[sink.Length()] == 0, "printed text overruns its buffer");
}

// The stream of obj when it is short enough to write; empty otherwise.
inline std::vector<std::uint8_t> FlattenCapped(const TVexaObj *obj)
{
    const std::uint32_t size = ObjectFlatSize(obj);
    if (size > kFlatBytes)
        return {};
    std::vector<std::uint8_t> out(size);
    const std::uint8_t *end = FlattenObject(obj, out.data());
    Check(static_cast<std::size_t>(end - out.data()) == out.size(), "a stream differs from its measured size");
    return out;
}

inline void PutBytes(const char *label, const std::vector<std::uint8_t> &bytes)
{
    std::fprintf(stderr, "%s:", label);
    for (std::uint8_t b : bytes)
        std::fprintf(stderr, " %02X", b);
    std::fputc('\n', stderr);
}

// One object from a whole stream: null for the null marker, the static
// error 55 when the reader refuses it.
inline TVexaObj *ReadWhole(const std::vector<std::uint8_t> &stream)
{
    std::int32_t left = static_cast<std::int32_t>(stream.size());
    const std::uint8_t *at = stream.data();
    TVexaObj *obj = UnflattenObject(&left, &at);
    Check(obj == ErrorObject(ErrInvalidObject) || left == 0, "a written stream reads back short");
    return obj;
}

// Writes obj and reads the stream back. Record headers carry the counts and
// the static marks of the objects written, so only a tree fresh from the
// reader writes a fixed stream: the stream must be as long as the first,
// read again, and then write itself once more. With strict set the reader
// must take the stream; otherwise it may refuse it (error 55).
inline void CheckFlatRoundTrip(const TVexaObj *obj, bool strict)
{
    const std::vector<std::uint8_t> once = FlattenCapped(obj);
    if (once.empty())
        return;
    TVexaObj *again = ReadWhole(once);
    if (again == ErrorObject(ErrInvalidObject)) {
        Check(!strict, "a written stream does not read back");
        return;
    }
    Check((again != nullptr) == (obj != nullptr), "a written object reads back as null");
    const std::vector<std::uint8_t> twice = FlattenCapped(again);
    Check(twice.size() == once.size(), "a stream read back writes a stream of another size");
    TVexaObj *third = ReadWhole(twice);
    Check(third != ErrorObject(ErrInvalidObject), "a stream read back and written does not read again");
    const std::vector<std::uint8_t> thrice = FlattenCapped(third);
    if (thrice != twice) {
        PutBytes("written", twice);
        PutBytes("again  ", thrice);
        Fail("a stream read back writes another stream");
    }
    ReleaseObject(third);
    ReleaseObject(again);
}

// Holds obj while it works and lets go at the end, so an object of count 0
// is gone afterwards and one held by the caller stays.
inline void ConsumeObject(TVexaObj *obj, bool strict)
{
    InstallHomeVars();
    RetainObject(obj);
    PrintCapped(obj, SinkSingleLine);
    PrintCapped(obj, SinkMultiLine);
    CheckFlatRoundTrip(obj, strict && NestedWithin(obj, FlatNestingLimit - 1));

    TVexaObj *value = EvalObjectWith(obj, EvalFlagNoInteraction, kStepBudget);
    RetainObject(value);
    PrintCapped(value, SinkSingleLine);
    // A value may share nodes, so its depth is not walked; the reader may
    // refuse it for depth alone.
    CheckFlatRoundTrip(value, false);
    ReleaseObjectRef(value);
    ClearHomeVars();
    ReleaseObjectRef(obj);
}

} // namespace fuzz
