/*
 * Turns exam configurations and the running exam's state into fixed little-endian records and
 * back, and answers which features are disabled. Reading and writing walk the fields in the same
 * order, so a field moved in one must move in the other. Both record kinds share the text helpers
 * and the bit test, but a configuration accepts partial input while a state is taken whole or not
 * at all.
 */
#include "Tamsk/system/exam/exam_config.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <iterator>

namespace {

// The name fills bytes 0-63, the features 64-1087, the password 1088-1151 and the time-out
// 1152-1153; options and unused take the last two.
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kFeaturesOffset = 64;
constexpr std::size_t kPasswordOffset = 1088;
constexpr std::size_t kTimeoutOffset = 1152;

// Reads up to 32 units; the last unit is always 0.
void ReadUnits(tamsk::TByteReader &in, char16_t (&out)[32])
{
    for (char16_t &unit : out)
        unit = static_cast<char16_t>(in.U16LE());
    // A record with 32 non-zero units loses its last one here, so a later scan for the NUL stays
    // inside the array.
    out[31] = 0;
}

void WriteUnits(tamsk::TByteWriter &out, const char16_t (&units)[32])
{
    for (char16_t unit : units)
        out.U16LE(unit);
}

// Copies at most 31 characters and clears the rest.
void CopyText(char16_t (&out)[32], const char16_t *text)
{
    std::fill(std::begin(out), std::end(out), u'\0');
    for (int i = 0; text && i < 31 && text[i]; ++i)
        out[i] = text[i];
}

} // namespace

bool FeatureBitSet(const std::uint8_t *features, int n)
{
    // Feature 10 is bit 2 of byte 1. The range test comes first, so a bad number never indexes the
    // field.
    return n >= 0 && n < 8 * ExamFeatureBytes && ((features[n / 8] >> (n % 8)) & 1) != 0;
}

// The text must not point into this object, which is cleared before the copy.
void ExamConfig::Init(const char16_t *text)
{
    *this = ExamConfig{};
    CopyText(name, text);
}

void ExamConfig::SetPassword(const char16_t *text) { CopyText(password, text); }

bool ExamConfig::IsDisabled(int feature) const { return FeatureBitSet(features, feature); }

void ExamConfig::SetDisabled(int feature, bool disabled)
{
    if (feature < 0 || feature >= 8 * ExamFeatureBytes)
        return;
    const auto bit = static_cast<std::uint8_t>(1u << (feature % 8));
    features[feature / 8] = static_cast<std::uint8_t>(disabled ? features[feature / 8] | bit
                                                               : features[feature / 8] & ~bit);
}

void ExamConfig::ReadBytes(const std::uint8_t *bytes, std::size_t size)
{
    // The full record over a copy of this one: what the input does not
    // reach keeps its value.
    std::uint8_t record[ExamConfigBytes];
    WriteBytes(record);
    // Input beyond the record is ignored; an input of 64 bytes replaces the name alone.
    std::copy(bytes, bytes + std::min(size, ExamConfigBytes), record);
    tamsk::TByteReader in(record, ExamConfigBytes);
    in.Seek(kNameOffset);
    ReadUnits(in, name);
    in.Bytes(features, ExamFeatureBytes);
    ReadUnits(in, password);
    timeout = in.U16LE();
    options = in.U8();
    unused = in.U8();
}

void ExamConfig::WriteBytes(std::uint8_t out[ExamConfigBytes]) const
{
    tamsk::TByteWriter w(out, ExamConfigBytes);
    WriteUnits(w, name);
    w.Bytes(features, ExamFeatureBytes);
    WriteUnits(w, password);
    w.U16LE(timeout);
    w.U8(options);
    w.U8(unused);
    static_assert(kFeaturesOffset == 2 * ExamNameUnits && kPasswordOffset == kFeaturesOffset + ExamFeatureBytes &&
                  kTimeoutOffset == kPasswordOffset + 2 * ExamPasswordUnits);
}

// The bits count only while the exam is active; once it ends they stay stored without effect.
bool TExamState::IsDisabled(int feature) const { return active && FeatureBitSet(features, feature); }

bool TExamState::ReadBytes(const std::uint8_t *bytes, std::size_t size)
{
    if (size < ExamStateBytes)
        return false;
    tamsk::TByteReader in(bytes, ExamStateBytes);
    // Filled apart from the live state, which is replaced only after every read succeeded.
    TExamState s;
    s.active = in.U8();
    s.options = in.U8();
    in.Skip(6);
    s.endTime = in.I64(tamsk::TByteOrder::Little);
    s.identity = in.U64LE();
    ReadUnits(in, s.password);
    in.Bytes(s.features, ExamFeatureBytes);
    ReadUnits(in, s.peerName);
    if (!in.Ok())
        return false;
    *this = s;
    return true;
}

void TExamState::WriteBytes(std::uint8_t out[ExamStateBytes]) const
{
    tamsk::TByteWriter w(out, ExamStateBytes);
    w.U8(active);
    w.U8(options);
    for (int i = 0; i < 6; ++i)
        w.U8(0);
    w.U64LE(static_cast<std::uint64_t>(endTime));
    w.U64LE(identity);
    WriteUnits(w, password);
    w.Bytes(features, ExamFeatureBytes);
    WriteUnits(w, peerName);
}
