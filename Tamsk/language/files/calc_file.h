// The calculator's file layer over the host file services: whole reads,
// sizes, and the chunked layout of most calculator files, a fixed block
// followed by [u32 length][bytes] chunks (little-endian) up to the end of
// the file. Chunks come from a producer when writing and go to a consumer,
// which takes ownership of each block (malloc'ed), when reading.
#pragma once

#include <cstddef>
#include <cstdint>

struct TCalcFile;

// Answers 0 to end the file, 1 to write the block, 2 to write and free it,
// -1 when the chunk cannot be made (the write then fails).
using TChunkProducer = int (*)(std::uint32_t *length, void **block, int chunk, void *user);
// Takes the block (null for length 0); 0 stops the reading.
using TChunkConsumer = int (*)(std::uint32_t length, void *block, int chunk, void *user);
using TStreamRead = std::size_t (*)(void *destination, std::size_t elementSize, std::size_t count, TCalcFile *file);
using TStreamReader = void (*)(TStreamRead read, TCalcFile *file, void *user);

inline constexpr int ChunkFailed = -1;
inline constexpr int ChunkEnd = 0;
inline constexpr int ChunkWrite = 1;
inline constexpr int ChunkWriteAndFree = 2;

// Reads size bytes; fewer: their count. Else the stream reader (if any)
// goes on reading, and the answer is 0. -1 when the file cannot be opened.
int ReadCalcFile(int kind, const char16_t *name, void *buffer, std::uint32_t size, TStreamReader reader,
                 void *user);
std::uint32_t CalcFileSize(int kind, const char16_t *name);
// A slot holding null receives the whole file (malloc'ed). Otherwise size
// bytes go into the slot's buffer (when there is one) and the chunks that
// follow go to the consumer; a chunk cut short by the end is dropped.
int ReadCalcFileChunks(int kind, const char16_t *name, void **bufferSlot, std::uint32_t size, void *user,
                       TChunkConsumer consumer);
// Size -1 deletes the file. -1 when it cannot be created or a write comes
// up short; 0 when everything was written.
int WriteCalcFile(int kind, const char16_t *name, const void *data, std::int32_t size, void *user,
                  TChunkProducer producer);

// Producers: the text held by user (const char16_t *), 0-ended, as chunk 0;
// the flat stream of the object held by user as chunk 0 (failing when the
// stream passes the largest object or memory runs out).
int TextChunk(std::uint32_t *length, void **block, int chunk, void *user);
int FlatObjectChunk(std::uint32_t *length, void **block, int chunk, void *user);
