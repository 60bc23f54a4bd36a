// A relation in X and Y compiled into interval instructions. Compile it
// once, then for each box set the X and Y intervals and Run: the answer is
// 0 when the relation holds nowhere in the box, 2 when it certainly holds
// everywhere in it, 1 when undecided. An empty program (compilation failed)
// is never run; callers check IsEmpty. The program owns its code,
// constants and register file.
#pragma once

#include "Tamsk/plot/implicit/interval_registers.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

inline constexpr std::uint16_t NoRegister = 0xFFFF;

// Verdicts of Run.
enum TIntervalVerdict : int {
    VerdictFalse = 0,
    VerdictUndecided = 1,
    VerdictTrue = 2,
};

struct TIntervalProgram {
    std::uint16_t *code = nullptr;
    std::uint16_t codeLength = 0;
    std::uint16_t registerCount = 0;
    double *constants = nullptr;
    std::uint16_t constantCount = 0;     // highest constant register + 1
    std::uint16_t resultRegister = NoRegister;
    std::uint16_t xRegister = NoRegister;
    std::uint16_t yRegister = NoRegister;
    TIntervalRegisters registers;

    TIntervalProgram() = default;
    ~TIntervalProgram() { Clear(); }
    TIntervalProgram(const TIntervalProgram &) = delete;
    TIntervalProgram &operator=(const TIntervalProgram &) = delete;

    // Compiles a relation object (not modified) into this program and makes
    // it runnable: register file created and constants loaded. Answers
    // false, leaving the program empty, when the relation cannot be
    // compiled. With convertAngles the trigonometric functions follow the
    // current angle mode.
    bool Compile(const TVexaObj *relation, bool convertAngles);
    // Frees code, constants and registers; the program becomes empty.
    void Clear();
    bool IsEmpty() const { return resultRegister == NoRegister; }

    // Reloads the constants into their registers.
    void LoadConstants();
    // which 0: X, 1: Y. Nothing happens when the relation does not use it.
    void SetVarInterval(int which, double lo, double hi);
    // The X register's entry after setting it, null when X is unused.
    TIntervalEntry *SetXInterval(double lo, double hi);
    void SetYInterval(double lo, double hi) { SetVarInterval(1, lo, hi); }

    // Executes over the current registers; the caller's rounding mode is
    // restored on every exit.
    TIntervalVerdict Run();
};
