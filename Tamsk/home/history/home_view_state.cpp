/*
 * Turns the entry line's text and cursor into a flat byte record and back, so that the Home view
 * can be left and opened again with the same unfinished input. The save hook reads the system's
 * command line and hands the record out as a block; the restore hook parses such a block and
 * either fills the line or empties it. Writer and reader must keep the same order of fields.
 */
#include "Tamsk/home/history/home_view_state.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>

std::vector<std::uint8_t> WriteHomeViewState(const char16_t *text, std::int32_t cursor, std::uint32_t word)
{
    std::vector<std::uint8_t> out;
    tamsk::TByteWriter writer(out);
    const std::size_t units = text ? std::char_traits<char16_t>::length(text) : 0;
    // The length counts bytes and includes the NUL: a text of 3 units gives 2 * (3 + 1) = 8, so
    // the whole record is 28 bytes. A null or empty text gives 0 and no NUL is written.
    const auto length = units ? static_cast<std::uint32_t>(2 * (units + 1)) : 0u;
    writer.U32LE(0xFFFFFFFFu);
    writer.U32LE(0);
    writer.U32LE(static_cast<std::uint32_t>(cursor));
    writer.U32LE(word);
    writer.U32LE(length);
    for (std::size_t i = 0; length && i <= units; ++i)
        writer.U16LE(i < units ? static_cast<std::uint16_t>(text[i]) : 0);
    return out;
}

THomeViewState ReadHomeViewState(std::span<const std::uint8_t> record)
{
    THomeViewState state;
    tamsk::TByteReader reader(record);
    reader.U32LE();
    reader.U32LE();
    const std::int32_t cursor = reader.I32LE();
    reader.U32LE();
    const std::uint32_t length = reader.U32LE();
    if (!reader.Ok() || length == 0 || (length & 1) || length > reader.Remaining())
        return state;
    const std::uint32_t units = length / 2;
    std::u16string text;
    text.reserve(units);
    for (std::uint32_t i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(reader.U16LE()));
    // The length is even and not 0 here, so there is at least one unit and back() is valid.
    if (text.back() != 0)
        return state;
    // The text ends at its first NUL.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    state.cursor = cursor;
    state.hasText = true;
    state.text = std::move(text);
    return state;
}

void SaveHomeViewState(const TAppViewEntry *, std::uint32_t *length, void **data)
{
    *length = 0;
    *data = nullptr;
    if (UiServices().closeHelp)
        UiServices().closeHelp();
    const char16_t *text = nullptr;
    std::int32_t cursor = 0;
    if (g_system) {
        CCommandLine &line = g_system->commandLine;
        text = line.Text();
        cursor = line.GetCursor();
    }
    const std::vector<std::uint8_t> record = WriteHomeViewState(text, cursor, 0);
    void *block = std::malloc(record.size());
    // Length and data were zeroed at the start, so a failed allocation hands out an empty state.
    if (!block)
        return;
    std::memcpy(block, record.data(), record.size());
    *length = static_cast<std::uint32_t>(record.size());
    *data = block;
}

void RestoreHomeViewState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    if (!g_system)
        return;
    // Null data is read as an empty record, which gives no text and so empties the line below.
    const THomeViewState state =
        ReadHomeViewState(std::span<const std::uint8_t>(static_cast<const std::uint8_t *>(data), data ? length : 0));
    CCommandLine &line = g_system->commandLine;
    if (!state.hasText) {
        line.Clear();
        return;
    }
    line.SetTextPlainInput(state.text.c_str());
    line.SetCursor(state.cursor);
    if (g_desktop)
        g_desktop->SetFocus(&line);
}
