// Long matrix work (products, powers, eliminations) asks now and then
// whether the evaluation that runs it has to stop: its time limit passed.
// The question belongs to the interpreter, a layer above; it installs it.
// Until then, and outside an evaluation, the work never stops.
#pragma once

#include <cstdint>

// True when the work under way must stop.
using TMatrixStopQuery = bool (*)();
// Installs the question; answers the one it replaces.
TMatrixStopQuery SetMatrixStopQuery(TMatrixStopQuery query);

// The pace of one routine's questions: it counts the element operations done
// and asks once per MatrixStopInterval of them, so that a routine of any size
// asks at a steady rate and a small one never.
inline constexpr std::uint64_t MatrixStopInterval = 16384;

class CMatrixWorkPace {
public:
    // operations more were done; true when the work must stop (a routine
    // then returns ErrProgramInterrupted and frees what it made).
    bool Stop(std::uint64_t operations);

private:
    std::uint64_t m_sinceAsked = 0;
};
