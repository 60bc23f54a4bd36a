// Exam configurations and the exam state. An ExamConfig is a named set of
// disabled-feature bits with a time-out, options and a password, stored as a
// 1,156-byte file of kind 11; TExamState is the running exam, stored as the
// 1,176-byte testmode.settings. Both keep the password in clear because the
// link and the record formats carry it: never log or show it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ExamNameUnits = 32;        // 31 characters and a NUL
inline constexpr int ExamPasswordUnits = 32;
inline constexpr int ExamFeatureBytes = 1024;
inline constexpr std::size_t ExamConfigBytes = 1156;
inline constexpr std::size_t ExamStateBytes = 1176;
inline constexpr const char16_t *ExamStateFileName = u"testmode.settings";

// Option bits of a configuration and of the exam state.
inline constexpr std::uint8_t ExamOptionEraseMemory = 0x1;
inline constexpr std::uint8_t ExamOptionLights = 0x2;
inline constexpr std::uint8_t ExamOptionDegrees = 0x4;
inline constexpr std::uint8_t ExamOptionRadians = 0x8;

class ExamConfig {
public:
    // A new configuration: only the name (at most 31 characters), all
    // bits clear, options 0, empty password, time-out 0.
    void Init(const char16_t *name);
    void SetTimeout(std::uint16_t minutes) { timeout = minutes; }
    void SetOptions(std::uint8_t value) { options = value; }
    // Keeps the first 31 characters.
    void SetPassword(const char16_t *text);
    std::uint8_t *FeatureBits() { return features; }
    const std::uint8_t *FeatureBits() const { return features; }
    bool IsDisabled(int feature) const;
    void SetDisabled(int feature, bool disabled);

    // The 1,156-byte record; a shorter input keeps the fields it does not
    // reach. Name and password always end within their 32 units.
    void ReadBytes(const std::uint8_t *bytes, std::size_t size);
    void WriteBytes(std::uint8_t out[ExamConfigBytes]) const;

    char16_t name[ExamNameUnits] = {};
    std::uint8_t features[ExamFeatureBytes] = {};
    char16_t password[ExamPasswordUnits] = {};
    std::uint16_t timeout = 0;
    std::uint8_t options = 0;
    std::uint8_t unused = 0;
};

struct TExamState {
    std::uint8_t active = 0;
    std::uint8_t options = 0;
    std::int64_t endTime = 0;       // seconds since 1970 UTC
    std::uint64_t identity = 0;     // of the computer that began the exam
    char16_t password[ExamPasswordUnits] = {};
    std::uint8_t features[ExamFeatureBytes] = {};
    char16_t peerName[ExamNameUnits] = {};

    bool IsDisabled(int feature) const;
    // False (state unchanged) when fewer than 1,176 bytes are given.
    bool ReadBytes(const std::uint8_t *bytes, std::size_t size);
    void WriteBytes(std::uint8_t out[ExamStateBytes]) const;
};

// Bit n of a 1,024-byte feature field (false outside it).
bool FeatureBitSet(const std::uint8_t *features, int n);
