// The file cas.settings of a calculator: a run of chunks, each a 32-bit
// little-endian length and that many bytes of one CAS value's archive;
// chunk 0 the CAS history, chunk 1 the settings of the calculator's CAS
// context. It is read once per calculator, when the CAS is first needed,
// and written when the calculator saves its state. A chunk that does not
// read leaves its part empty, and its bytes are written back as they were
// until that part changes here; a file of which nothing changed goes back
// out byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CSystem;
struct TCasHistoryStore;

inline constexpr char16_t CasSettingsFileName[] = u"cas.settings";
// Larger files are not read.
inline constexpr std::uint32_t CasSettingsFileLimit = 32u << 20;

// The history and the current CAS context's settings from the bytes of a
// file, into a store that has not been read yet.
void ReadCasSettingsBytes(TCasHistoryStore &store, std::span<const std::uint8_t> bytes);
// The bytes of the file for the store and the current CAS context.
std::vector<std::uint8_t> CasSettingsBytes(const TCasHistoryStore &store);

// Reads the system's file once (later calls do nothing); nothing for a
// system without a CAS context of the binding's.
void LoadCasSettings(CSystem &system);
// Writes it, reading it first when that was not done (an unread history is
// not written over the file's).
void SaveCasSettings(CSystem &system);
// Takes the CAS context maker installed now as the one whose contexts the
// file belongs to (with the firmware's hooks, after the CAS binding).
void RememberCasContextMaker();
// The start's hook: the current system's history read afresh from its file.
void StartCasSettings();
