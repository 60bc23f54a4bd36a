// What of a program file's bytes is program text: the text of a whole
// program file, or a plain text file in UTF-16 (little-endian) or UTF-8,
// with or without a byte-order mark (UTF-16 without one only when at least
// half of its characters are ASCII, as a program's are: arbitrary bytes
// read so are not). Bytes that read as neither, or as text a program cannot
// hold (control characters, lone surrogates, noncharacters), are no
// program.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// The source text (UTF-16 little-endian, no terminator) of the file's
// bytes; false, with the text empty, for bytes that are no program.
bool programFileText(const QByteArray &bytes, std::vector<std::uint8_t> &text);
