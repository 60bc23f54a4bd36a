// The calculator's answer to a screen request: [252][version][u32 BE
// length][u16 BE CRC-16 of the rest][mode][image]. Modes 0-3 are run-length
// streams of the whole or half screen in 15-bit or 2-bit pixels, modes 4-11
// PNG images (4-7 only the changed rectangle, 8-11 always whole). Any other
// mode gives no answer.
#pragma once

#include "Tamsk/link/screen_encoders.h"

#include <cstddef>
#include <cstdint>

inline constexpr int ScreenModeLast = 11;
inline constexpr std::size_t ScreenAnswerHeadSize = 9;

// The calculator side's encoder, kept for the program's life.
TScreenEncoder &LinkScreenEncoder();

// The answer in the encoder's buffer for a screen of words (width x height);
// 0 for a mode above 11. The 2-bit modes compare with the three reference
// colours.
std::size_t LinkBuildScreenAnswer(TScreenEncoder &encoder, int mode, const std::uint16_t *screen, int width,
                                  int height, const std::uint16_t (&reference)[3]);
// Fills bytes 0-8 (command, version, length, CRC, mode) of an answer of
// size bytes.
void LinkFinishScreenAnswer(int mode, std::size_t size, std::uint8_t *buffer);
// Builds the answer for the current screen and sends it.
void LinkEncodeScreen(int mode);
void LinkSendScreen(int mode, std::size_t size, std::uint8_t *buffer);
