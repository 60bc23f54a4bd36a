/*
 * Gathers printed text in one UTF-16 buffer. Append, AppendText and LineBreak all write through
 * AppendUnit, which asks Reserve for room, stores the unit, moves the end and sets the 0 behind
 * it. When the room is short, a sink that owns its buffer enlarges it, while one over a caller's
 * buffer refuses. A refusal ends the write at once, but the units stored before it stay in the
 * text. TakeText copies the text out and makes the sink ready for the next one.
 */
#include "Tamsk/language/printer/text_sink.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t kGrowthUnits = 1024;
// Room kept free before every unit: the unit itself and the terminating 0.
constexpr std::uint32_t kUnitHeadRoom = 2;

} // namespace

TTextSink::TTextSink(CVexaPrintData *settings, std::uint16_t layoutFlags)
    : printSettings(settings), layout(layoutFlags), m_growable(true)
{
}

TTextSink::TTextSink(char16_t *buffer, std::uint32_t capacity, CVexaPrintData *settings, std::uint16_t layoutFlags)
    : printSettings(settings), layout(layoutFlags), m_start(buffer), m_write(buffer),
      m_room(capacity > 0 ? capacity - 1 : 0), m_growable(false)
{
    if (buffer && capacity > 0)
        buffer[0] = 0;
    else
        m_start = m_write = nullptr;
}

TTextSink::~TTextSink()
{
    if (m_growable)
        std::free(m_start);
}

bool TTextSink::Reserve(std::uint32_t units)
{
    if (m_start && m_room >= units)
        return true;
    const std::uint32_t used = Length();
    if (!m_growable || units > GrowableSinkUnitLimit - used) {
        m_tooBig = true;
        return false;
    }
    // Grows by half the text at least, so that a long text is not copied
    // over and over; never past the limit.
    std::uint32_t room = std::max(m_room + kGrowthUnits, used / 2);
    // The first Reserve(2) of a growable sink finds no room and no text, so the room becomes
    // max(1024, 0) = 1024 units and the block 2 * 1025 = 2050 bytes.
    room = std::max(room, units);
    room = std::min(room, GrowableSinkUnitLimit - used);
    // The block holds the text, its room and the terminating 0.
    const std::size_t bytes = 2 * (static_cast<std::size_t>(used) + room + 1);
    // The block may move, so both pointers are set anew below, the end from its old distance to
    // the start. If realloc fails, the old block and its text stay in use.
    auto *grown = static_cast<char16_t *>(std::realloc(m_start, bytes));
    if (!grown)
        return false;
    m_start = grown;
    m_write = grown + used;
    *m_write = 0;
    m_room = room;
    return true;
}

bool TTextSink::NoteObject()
{
    if (m_tooBig || ++m_objects > GrowableSinkUnitLimit) {
        m_tooBig = true;
        return false;
    }
    return true;
}

bool TTextSink::AppendUnit(char16_t unit)
{
    if (!Reserve(kUnitHeadRoom))
        return false;
    *m_write++ = unit;
    *m_write = 0;
    --m_room;
    return true;
}

bool TTextSink::Append(const char16_t *text, int n)
{
    if (!text)
        return true;
    for (int i = 0; (n < 0 || i < n) && text[i]; ++i)
        if (!AppendUnit(text[i]))
            return false;
    return true;
}

bool TTextSink::AppendText(const char16_t *text)
{
    if (text && *text == u' ' && (IsEmpty() || LastUnit() <= 32))
        ++text;
    return Append(text);
}

bool TTextSink::LineBreak()
{
    if (!(layout & SinkMultiLine) || (layout & SinkSingleLine))
        return AppendUnit(u' ');
    if (!AppendUnit(u'\n'))
        return false;
    for (std::uint16_t i = 0; i < indent; ++i)
        if (!AppendUnit(u' '))
            return false;
    return true;
}

char16_t *TTextSink::TakeText()
{
    const std::uint32_t used = Length();
    auto *text = static_cast<char16_t *>(std::malloc(2 * (static_cast<std::size_t>(used) + 1)));
    if (!text)
        return nullptr;
    if (used)
        std::memcpy(text, m_start, 2 * static_cast<std::size_t>(used));
    text[used] = 0;
    if (m_start) {
        // The sink keeps its buffer, so the units copied out count as free room again.
        m_room += used;
        m_write = m_start;
        *m_write = 0;
    }
    return text;
}
