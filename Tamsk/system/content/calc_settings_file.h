// calc.settings (file kind 0): the settings image followed by chunks of the
// app list, the histories, the view record, the entry texts, the clipboard,
// Ans, the program and note order, the user variables, the poll and the
// stored text. The reader trusts nothing in the file: counts are clamped to
// what arrived, texts end within their chunk, a chunk that overruns the file
// ends the reading and keeps what was read in full.
#pragma once

#include "Tamsk/system/content/calc_settings.h"

#include <cstdint>

class CSystem;

inline constexpr const char16_t *CalcSettingsFileName = u"calc.settings";

// Reads the image into the system's settings and hands the chunks to the
// chunk reader. A missing file leaves everything as it is.
void ReadCalcSettingsFile(CSystem &system);
// Writes the system's image (its counts set to the chunks that follow) and
// the chunks. False when the file cannot be written in full.
bool WriteCalcSettingsFile(const CSystem &system);

// The two halves on their own, for the file layer and the fuzz target.
struct TCalcSettingsRead;
TCalcSettingsRead *BeginCalcSettingsRead(CSystem &system);
int CalcSettingsChunkReader(std::uint32_t length, void *block, int chunk, void *user);
// Settles the counts to what arrived and frees the read state.
void EndCalcSettingsRead(TCalcSettingsRead *read);
// The image bytes of a read (where the file layer puts them).
std::uint8_t *CalcSettingsReadImage(TCalcSettingsRead *read);
