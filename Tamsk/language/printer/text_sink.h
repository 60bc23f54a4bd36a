// TTextSink: where the printer of objects writes its text. It keeps the text
// ended by 0 after every write; a growable sink owns a heap buffer that grows
// by half its text (1024 units at least), a fixed sink writes into its
// caller's buffer and fails when full. Writes answer false when the text
// does not fit; a text that would pass the largest object never does.
#pragma once

#include "Tamsk/language/objects/object_records.h"

#include <cstdint>

class CVexaPrintData;

// Layout flags.
inline constexpr std::uint16_t SinkMultiLine = 0x01;
inline constexpr std::uint16_t SinkSingleLine = 0x02;
inline constexpr std::uint16_t SinkCasBare = 0x04;

// Units a growable sink holds at most: the bytes of the largest object.
inline constexpr std::uint32_t GrowableSinkUnitLimit = ObjectByteLimit / 2;

class TTextSink {
public:
    // A growable sink; it starts without a buffer.
    TTextSink(CVexaPrintData *printSettings, std::uint16_t layout);
    // A fixed sink over capacity units of the caller's buffer (capacity >= 1).
    TTextSink(char16_t *buffer, std::uint32_t capacity, CVexaPrintData *printSettings, std::uint16_t layout);
    ~TTextSink();
    TTextSink(const TTextSink &) = delete;
    TTextSink &operator=(const TTextSink &) = delete;

    bool AppendUnit(char16_t unit);
    // n units of text (stopping at its 0); n = -1: the whole text.
    bool Append(const char16_t *text, int n = -1);
    // As Append, but a leading blank is dropped at the start of the text or
    // after a blank (a unit up to 32).
    bool AppendText(const char16_t *text);
    // Multi-line layout: a line feed and indent blanks; otherwise one blank.
    bool LineBreak();

    bool IsEmpty() const { return m_write == m_start; }
    char16_t LastUnit() const { return IsEmpty() ? 0 : m_write[-1]; }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(m_write - m_start); }
    const char16_t *Text() const { return m_start ? m_start : u""; }
    // The text as a new block of exactly its length + 1 units (malloc; the
    // caller frees it); the sink is left empty. Null when no block can be made.
    char16_t *TakeText();
    // Counts one more object printed; false once the sink is too big or the
    // count passes the unit limit (a tree that shares its parts may print
    // little per object and still never end).
    bool NoteObject();
    // The text was refused because it got too long (not for want of memory).
    bool TooBig() const { return m_tooBig; }

    CVexaPrintData *printSettings;
    std::uint16_t indent = 0;
    std::uint16_t layout;

private:
    // At least `units` units of room besides the terminating 0.
    bool Reserve(std::uint32_t units);

    char16_t *m_start = nullptr;
    char16_t *m_write = nullptr;
    std::uint32_t m_room = 0;
    std::uint32_t m_objects = 0;
    bool m_growable;
    bool m_tooBig = false;
};
