/*
 * Reads and writes calculator files through the host file services, with a TOpenFile on the stack
 * that closes the file whichever return is taken. Reading takes the fixed block first and then
 * either hands the stream to a reader or walks the length-prefixed chunks, passing each to a
 * consumer. Writing mirrors this: the fixed block, then whatever the producer supplies until it
 * ends or fails. TextChunk and FlatObjectChunk are ready-made producers of a single chunk.
 */
#include "Tamsk/language/files/calc_file.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The answer counts bytes, not elements. A product that overflows size_t reads nothing and answers
// 0.
std::size_t StreamRead(void *destination, std::size_t elementSize, std::size_t count, TCalcFile *file)
{
    const std::size_t bytes = elementSize * count;
    if (elementSize && bytes / elementSize != count)
        return 0;
    std::size_t done = 0;
    auto *out = static_cast<std::uint8_t *>(destination);
    while (done < bytes) {
        // FileRead takes a 32-bit count, so a larger request goes out in parts of at most
        // 0x40000000 bytes; a short part ends the loop.
        const auto part = static_cast<std::uint32_t>(std::min<std::size_t>(bytes - done, 0x40000000u));
        const std::uint32_t n = FileRead(file, out + done, part);
        done += n;
        if (n < part)
            break;
    }
    return done;
}

// Closes the file on every way out.
struct TOpenFile {
    TCalcFile *file = nullptr;
    ~TOpenFile() { FileClose(file); }
};

std::uint32_t ReadU32(TCalcFile *file, bool *ok)
{
    std::uint8_t b[4];
    *ok = FileRead(file, b, 4) == 4;
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

} // namespace

int ReadCalcFile(int kind, const char16_t *name, void *buffer, std::uint32_t size, TStreamReader reader, void *user)
{
    TOpenFile open;
    if (!FileOpen(kind, name, &open.file, false, false))
        return -1;
    const std::uint32_t n = FileRead(open.file, buffer, size);
    if (n < size)
        return static_cast<int>(n);
    if (reader)
        reader(StreamRead, open.file, user);
    return 0;
}

std::uint32_t CalcFileSize(int kind, const char16_t *name)
{
    TOpenFile open;
    if (!FileOpen(kind, name, &open.file, false, false))
        return 0;
    return FileSize(open.file);
}

int ReadCalcFileChunks(int kind, const char16_t *name, void **bufferSlot, std::uint32_t size, void *user,
                       TChunkConsumer consumer)
{
    TOpenFile open;
    if (!FileOpen(kind, name, &open.file, false, false))
        return -1;
    std::uint32_t remaining = FileSize(open.file);
    if (bufferSlot && !*bufferSlot) {
        // An empty file still asks for one byte, because malloc(0) may answer null and would then
        // look like a lack of memory.
        void *whole = std::malloc(remaining ? remaining : 1);
        if (!whole)
            return -1;
        *bufferSlot = whole;
        return static_cast<int>(FileRead(open.file, whole, remaining));
    }
    int answer = 0;
    if (bufferSlot) {
        const std::uint32_t n = FileRead(open.file, *bufferSlot, size);
        answer = static_cast<int>(n);
        // Capped so that the unsigned remainder cannot wrap below zero.
        remaining -= std::min(n, remaining);
    }
    if (!consumer)
        return answer;
    for (int chunk = 0; remaining >= 4; ++chunk) {
        bool ok = false;
        const std::uint32_t length = ReadU32(open.file, &ok);
        if (!ok)
            break;
        remaining -= 4;
        // A length beyond the rest of the file ends the walk: with 10 bytes left, the prefix
        // leaves 6, so a length of 8 is dropped.
        if (length > remaining)
            break;
        void *block = length ? std::malloc(length) : nullptr;
        if (length && !block)
            break;
        const std::uint32_t n = FileRead(open.file, block, length);
        remaining -= n;
        // The block now belongs to the consumer, so it is not freed here, not even when the
        // consumer stops the walk.
        if (consumer(n, block, chunk, user) == 0)
            break;
    }
    return answer;
}

int WriteCalcFile(int kind, const char16_t *name, const void *data, std::int32_t size, void *user,
                  TChunkProducer producer)
{
    if (size == -1) {
        FileDelete(kind, name);
        return 0;
    }
    TOpenFile open;
    // The size is tested before the open, so a negative size other than -1 never touches the file.
    if (size < 0 || !FileOpen(kind, name, &open.file, true, true))
        return -1;
    bool complete = FileWrite(open.file, data, static_cast<std::uint32_t>(size)) == static_cast<std::uint32_t>(size);
    for (int chunk = 0; producer; ++chunk) {
        std::uint32_t length = 0;
        void *block = nullptr;
        const int answer = producer(&length, &block, chunk, user);
        if (answer == ChunkFailed)
            complete = false;
        if (answer == ChunkEnd || answer == ChunkFailed)
            break;
        const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                        static_cast<std::uint8_t>(length >> 16),
                                        static_cast<std::uint8_t>(length >> 24)};
        // After a failed write nothing more is written, but the loop goes on, so later blocks are
        // still produced and, where asked, freed.
        complete = complete && FileWrite(open.file, prefix, 4) == 4 && FileWrite(open.file, block, length) == length;
        if (answer == ChunkWriteAndFree)
            std::free(block);
    }
    return complete ? 0 : -1;
}

int TextChunk(std::uint32_t *length, void **block, int chunk, void *user)
{
    if (chunk != 0)
        return ChunkEnd;
    // The text stays the caller's, hence ChunkWrite without the free. "ab" gives 2 * (2 + 1) = 6
    // bytes; a null text gives a chunk of length 0.
    const auto *text = static_cast<const char16_t *>(user);
    *block = const_cast<char16_t *>(text);
    *length = text ? 2 * (static_cast<std::uint32_t>(WStrLen(text)) + 1) : 0;
    return ChunkWrite;
}

int FlatObjectChunk(std::uint32_t *length, void **block, int chunk, void *user)
{
    if (chunk != 0)
        return ChunkEnd;
    std::uint8_t *bytes = nullptr;
    const int answer = FlattenObjectToNew(static_cast<const TVexaObj *>(user), length, &bytes);
    *block = bytes;
    // A failed flattening answers 0, which as a chunk answer would mean a normal end; turning it
    // into ChunkFailed makes the whole write fail instead.
    return answer == ChunkWriteAndFree ? answer : ChunkFailed;
}
