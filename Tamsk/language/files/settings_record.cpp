/*
 * Packs the system's settings into a fixed 84-byte little-endian record and unpacks it again,
 * keeping that record in a host file. Saving builds the record on the stack and writes it in one
 * piece. Loading reads it, has it checked as a whole and only then applies it, so a damaged record
 * never leaves a half-changed state. Build and parse must keep the same field order and widths.
 */
#include "Tamsk/language/files/settings_record.h"

#include "Tamsk/toolboxes/crc32_update.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

constexpr const char16_t *kSettingsName = u"settings";

// Applying a record copies one of these tables whole, so both need all ThemeColourCount entries.
constexpr std::uint16_t kLightColours[ThemeColourCount] = {0x0000, 0x77BD, 0x7FFF, 0x77DE, 0x573F, 0x637F,
                                                           0x4631, 0x739C, 0,      0,      0,      0};
constexpr std::uint16_t kDarkColours[ThemeColourCount] = {0x7BDE, 0x1084, 0x0C63, 0x0486, 0x0CE9, 0x08C8,
                                                          0x4E73, 0x294A, 0,      0,      0,      0};

// Sums bytes 4 to 83, leaving out the checksum's own field, so the result is the same before and
// after that field is filled.
std::uint32_t Checksum(const std::uint8_t *record)
{
    return Crc32Update(record + 4, SettingsRecordSize - 4, SettingsChecksumStart);
}

} // namespace

void BuildSettingsRecord(const TSettingsState &state, std::uint8_t out[SettingsRecordSize])
{
    TByteWriter w(out, SettingsRecordSize);
    // Holds the checksum's place; the real value can be patched in only once the other 80 bytes
    // are written.
    w.U32LE(0);
    w.U32LE(SettingsRecordVersion);
    w.U32LE(state.language);
    int i = 0;
    for (; i < CalcNameUnits && state.calcName[i]; ++i)
        w.U16LE(state.calcName[i]);
    // Zero padding keeps the fields after the name at fixed offsets: a 5-unit name is followed by
    // 27 zero units, a 32-unit name by none.
    w.Zeros(2 * static_cast<std::size_t>(CalcNameUnits - i));
    // Theme 0x0B (binary 1011) is stored as dark 1 and accent 5.
    w.U32LE(state.theme & 1u);
    w.U32LE((state.theme >> 1) & 7u);
    w.PatchU32(0, Checksum(out), tamsk::TByteOrder::Little);
}

// Leaves *out untouched on failure, so a caller may use it only after true.
bool ParseSettingsRecord(std::span<const std::uint8_t> bytes, TSettingsRecord *out)
{
    if (bytes.size() < SettingsRecordSize)
        return false;
    TByteReader r(bytes.first(SettingsRecordSize));
    const std::uint32_t checksum = r.U32LE();
    const std::uint32_t version = r.U32LE();
    TSettingsRecord record{};
    record.language = r.U32LE();
    // The name ends at its first 0 (or fills the field).
    bool ended = false;
    for (int i = 0; i < CalcNameUnits; ++i) {
        const auto unit = static_cast<char16_t>(r.U16LE());
        ended = ended || unit == 0;
        record.calcName[i] = ended ? u'\0' : unit;
    }
    record.calcName[CalcNameUnits] = 0;
    const std::uint32_t theme = r.U32LE();
    record.accent = r.U32LE();
    record.dark = (theme & 1u) != 0;
    // The language picks a UI string table and the accent a colour set: out of
    // their ranges the record is damaged like one with a bad checksum.
    if (!r.Ok() || version != SettingsRecordVersion || checksum != Checksum(bytes.data()) ||
        record.language < LanguageFirst || record.language > LanguageLast || record.accent > 7)
        return false;
    *out = record;
    return true;
}

void ApplySettingsRecord(const TSettingsRecord &record, TSettingsState &state)
{
    state.language = record.language;
    // Clears the whole array first, so no tail of a longer old name survives behind a shorter new
    // one.
    std::fill(std::begin(state.calcName), std::end(state.calcName), u'\0');
    for (int i = 0; i < CalcNameUnits && record.calcName[i]; ++i)
        state.calcName[i] = record.calcName[i];
    // Packs the bits the way the builder takes them apart: accent 5 with dark gives 0x0B.
    state.theme = static_cast<std::uint8_t>((record.accent << 1) | (record.dark ? 1u : 0u));
    std::copy_n(record.dark ? kDarkColours : kLightColours, ThemeColourCount, state.themeColours);
    if (state.applyAccent)
        state.applyAccent(static_cast<int>(record.accent), record.dark);
}

void SaveSettingsFile(const TSettingsState &state)
{
    std::uint8_t record[SettingsRecordSize];
    BuildSettingsRecord(state, record);
    TCalcFile *file = nullptr;
    if (!FileOpen(HostFileKindSettings, kSettingsName, &file, true, true))
        return;
    FileWrite(file, record, SettingsRecordSize);
    FileClose(file);
}

void LoadSettingsFile(TSettingsState &state)
{
    TCalcFile *file = nullptr;
    // Without a file the current state stays as it is and nothing is written; only the wizard is
    // scheduled.
    if (!FileOpen(HostFileKindSettings, kSettingsName, &file, false, false)) {
        state.wizardPending = true;
        return;
    }
    std::uint8_t bytes[SettingsRecordSize];
    const std::uint32_t n = FileRead(file, bytes, SettingsRecordSize);
    FileClose(file);
    TSettingsRecord record;
    if (n == SettingsRecordSize && ParseSettingsRecord(bytes, &record)) {
        ApplySettingsRecord(record, state);
        return;
    }
    // A short or rejected record is overwritten with the current state, so the next load finds a
    // valid one.
    SaveSettingsFile(state);
    state.wizardPending = true;
}
