// Exam mode of the system object: the test every refusing place asks, the
// one-second exam tick with its end time and indicator lights, and what the
// link and the memory screens lend it (peer name, memory clearing).
#pragma once

#include <cstdint>

class CSystem;

// True while the current system's exam is active with feature n disabled.
bool IsExamDisabled(int feature);

// Ends the exam when its time has passed; else sets the indicator lights.
void ExamTick(CSystem &system);
// The light pattern of an exam with the lights option at the calculator's
// clock time: lights 0-2 are bits 0-2.
std::uint32_t ExamLightPattern(const CSystem &system);
inline constexpr int ExamLightCount = 3;
inline constexpr std::int64_t ExamLongestSeconds = 28800;   // 8 hours

// Lent by the layers above: the computer at the other end of the link, and
// the memory clearing of the memory screens (the system's own clearing
// runs without it), the CAS variables.
struct TExamHooks {
    const char16_t *(*linkPeerName)() = nullptr;
    void (*clearCasVariables)() = nullptr;
};
void SetExamHooks(const TExamHooks &hooks);
const TExamHooks &ExamHooks();
