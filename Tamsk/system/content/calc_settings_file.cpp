/*
 * Loads and saves calc.settings: the fixed image, then a run of chunks whose meaning depends on
 * their position alone. The image's counts place the first groups (apps, Home history, RPN stack),
 * and a tail follows with the view, texts, clipboard, answers, orders, user variables, poll and
 * stored text. Reading goes from BeginCalcSettingsRead through CalcSettingsChunkReader, called
 * chunk by chunk in order, to EndCalcSettingsRead, which corrects the counts to what arrived.
 * Writing fixes its counts first and then answers chunks by the same positions, so the two tail
 * functions must change together.
 */
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/system/content/calc_settings_file.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/content/program_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

using tamsk::TByteReader;
using tamsk::TByteWriter;

namespace {

constexpr int kTextChunks = 1 + EntryHistoryCount;  // Home entry text, entry-line history
constexpr std::uint32_t kAppEntryBytes = 68;
constexpr std::uint32_t kViewRecordBytes = 8;

// The chunks after the histories, in file order.
enum TTailChunk : int {
    // These values are chunk positions counted from the end of the RPN entries. With five texts,
    // the clipboard is 6, the user variable table 12 and the first value 13; with two variables
    // the poll is then 15, its answers 16 and the stored text 17.
    TailView = 0,
    TailTexts = 1,                         // five of them
    TailClipboard = TailTexts + kTextChunks,
    TailAns,
    TailRpnAns,
    TailProgramOrder,
    TailNoteOrder,
    TailUserVarCount,
    TailUserVarTable,
    TailUserVarValues,                     // one per user variable
};
// After the user-variable values.
enum TLastChunk : int { LastPoll = 0, LastPollAnswers, LastStoredText };

// The current view's record: which view it is, when it has a state hook.
// A system that shows no view (one read but not started) keeps the record
// it read.
bool CurrentViewRecord(const CSystem &system, TSavedView &out)
{
    if (const TAppViewEntry *view = system.currentView) {
        // Either hook is enough for the view to be recorded. A view with neither gives false, even
        // when a saved view exists.
        if (!view->getState && !view->setState)
            return false;
        out = TSavedView{view->app, view->view};
        return true;
    }
    if (!system.savedView)
        return false;
    out = *system.savedView;
    return true;
}

// A whole chunk as one object; null for an empty chunk.
TVexaObj *ChunkObject(const std::uint8_t *data, std::uint32_t length)
{
    TByteReader in(data, length);
    return length ? UnflattenObject(in) : nullptr;
}

// A text ended within its chunk; null for an empty chunk.
char16_t *ChunkText(const void *data, std::uint32_t length)
{
    return length ? DupWideText(data, static_cast<int>(std::min<std::uint32_t>(length, 0x7FFFFFFE))) : nullptr;
}

// Names each ended by a zero, then one more zero; two zero units are added
// after the chunk so that a walk over the names ends within it.
char16_t *ChunkOrderText(const void *data, std::uint32_t length)
{
    // Halving drops an odd last byte, and the cap keeps the unit count far from overflow when 2 is
    // added.
    const std::uint32_t units = std::min<std::uint32_t>(length, 0x7FFFFFF0) / 2;
    auto *text = static_cast<char16_t *>(std::calloc(units + 2, sizeof(char16_t)));
    if (text && units)
        std::memcpy(text, data, units * sizeof(char16_t));
    return text;
}

} // namespace

// State of one load, kept between chunk calls. The declared counts decide which group a chunk
// belongs to, while the read counts tell how much of each group can be used; they differ when a
// file is cut short or entries are refused.
struct TCalcSettingsRead {
    CSystem *system;
    std::uint8_t image[CalcSettingsImageSize];
    bool imageTaken = false;
    // Counts the image declares: they place the chunk groups.
    std::uint64_t apps = 0, histories = 0, rpn = 0, userVars = 0;
    // What arrived in full.
    std::uint32_t appPlaces = 0, appCapacity = 0;
    std::uint32_t historiesRead = 0, rpnRead = 0, userValuesRead = 0;
    bool userTableRead = false;
};

namespace {

void TakeImage(TCalcSettingsRead &read)
{
    // Set before the image is decoded so that it is taken once, either at the first chunk or, for
    // a file without chunks, after the read.
    read.imageTaken = true;
    TCalcSettings &s = read.system->settings;
    ReadCalcSettingsImage(read.image, s);
    read.apps = s.appCount;
    read.histories = s.historyCount;
    read.rpn = s.rpnCount;
}

bool GrowApps(CSystem &system, TCalcSettingsRead &read)
{
    // The two arrays grow together by 16 places and share one capacity, so a place is valid in
    // both or in neither.
    if (read.appPlaces < read.appCapacity)
        return true;
    const std::uint32_t capacity = read.appCapacity + 16;
    auto *apps = static_cast<CApp **>(std::realloc(system.apps, capacity * sizeof(CApp *)));
    // A successful realloc has already given up the old block, so the new pointer is stored at
    // once, even if the other array then fails. The capacity is raised after both have succeeded.
    if (apps)
        system.apps = apps;
    auto *order = static_cast<std::uint32_t *>(std::realloc(system.appOrder, capacity * sizeof(std::uint32_t)));
    if (order)
        system.appOrder = order;
    if (!apps || !order)
        return false;
    read.appCapacity = capacity;
    return true;
}

// Reads a name up to its zero unit, then the 32-bit position right behind it: a three-letter name
// takes 8 bytes and the position 4, so 12 in all. A refused entry still takes a place, which stays
// null until EndCalcSettingsRead closes the gaps.
void ReadAppEntry(TCalcSettingsRead &read, const std::uint8_t *data, std::uint32_t length)
{
    CSystem &system = *read.system;
    TByteReader in(data, std::min(length, kAppEntryBytes));
    char16_t name[kAppEntryBytes / 2] = {};
    std::size_t n = 0;
    // Stops at 33 units to leave room for the zero. A name that long without its own zero has used
    // 66 of the 68 bytes, so the position read below fails and the app is not loaded.
    while (n + 1 < std::size(name) && in.Has(2)) {
        name[n] = static_cast<char16_t>(in.U16LE());
        if (!name[n])
            break;
        ++n;
    }
    name[n] = 0;
    const std::uint32_t position = in.U32LE();
    if (!GrowApps(system, read))
        return;
    // An app listed twice is loaded once.
    bool listed = false;
    for (std::uint32_t i = 0; i < read.appPlaces && !listed; ++i)
        listed = system.apps[i] && std::u16string_view(system.apps[i]->Name()) == name;
    CApp *app = n && in.Ok() && !listed ? LoadSavedApp(name) : nullptr;
    system.apps[read.appPlaces] = app;
    // The low 16 bits are the position; an empty place is marked with all bits set.
    system.appOrder[read.appPlaces] = app ? (position & 0xFFFF) : 0xFFFFFFFF;
    ++read.appPlaces;
}

void ReadHistoryEntry(TVexaObj **slots, std::uint32_t &count, std::uint64_t index, const std::uint8_t *data,
                      std::uint32_t length)
{
    // Entries are taken strictly in sequence and no further than the slots go. If 200 are
    // declared, the first 128 are stored and the other 72 are passed over, yet they still count as
    // positions, so the tail is found where it belongs.
    if (index >= HistoryCapacity || index != count)
        return;
    TVexaObj *obj = ChunkObject(data, length);
    // An entry that cannot be rebuilt becomes 0 instead of a gap, so later entries keep their
    // index.
    ReplaceHeld(slots[count++], obj ? obj : StaticZero());
}

void ReadView(CSystem &system, const std::uint8_t *data, std::uint32_t length)
{
    system.menuPosition = length;
    delete system.savedView;
    system.savedView = nullptr;
    // A chunk too short for both numbers leaves the system without a saved view.
    if (length < kViewRecordBytes)
        return;
    TByteReader in(data, length);
    const std::int32_t app = in.I32LE();
    const std::int32_t view = in.I32LE();
    system.savedView = new TSavedView{app, view};
}

// Replaces the clipboard with a record of three 32-bit words and the data behind them. The old one
// is freed first, so a chunk shorter than 12 bytes leaves the clipboard empty.
void ReadClipboard(CSystem &system, const std::uint8_t *data, std::uint32_t length)
{
    if (system.clipboard) {
        std::free(system.clipboard->data);
        std::free(system.clipboard);
        system.clipboard = nullptr;
    }
    TByteReader in(data, length);
    const std::uint32_t kind = in.U32LE();
    const std::uint32_t subKind = in.U32LE();
    const std::uint32_t declared = in.U32LE();
    if (!in.Ok())
        return;
    // The data ends within the chunk.
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(declared, in.Remaining()));
    auto *record = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    // At least one byte is asked for, since malloc(0) may answer null and would look like a
    // failure.
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(size ? size : 1));
    if (!record || !bytes) {
        std::free(record);
        std::free(bytes);
        return;
    }
    in.Bytes(bytes, size);
    *record = TClipboardRecord{kind, subKind, size, bytes};
    system.clipboard = record;
}

void ReadAns(CSystem &system, const std::uint8_t *data, std::uint32_t length)
{
    TVexaObj *obj = ChunkObject(data, length);
    // An error object is not kept as the last answer; it is replaced by 0, like an empty chunk.
    if (!obj || IsErrorObject(obj)) {
        ReleaseObject(obj);
        obj = StaticZero();
    }
    ReplaceHeld(system.ans, obj);
}

void ReadRpnAns(CSystem &system, const std::uint8_t *data, std::uint32_t length)
{
    TVexaObj *obj = ChunkObject(data, length);
    // The RPN answer must be a list, so another type is dropped for a fresh one.
    if (!obj || !IsObjectOfType(obj, ObjList)) {
        ReleaseObject(obj);
        obj = NewList(1);
    }
    ReplaceHeld(system.rpnAns, obj);
}

void ReadUserVarCount(TCalcSettingsRead &read, const std::uint8_t *data, std::uint32_t length)
{
    TByteReader in(data, length);
    const std::uint32_t count = in.U32LE();
    // An unreadable count becomes 0, so the chunks after the table are then taken as the poll and
    // what follows it.
    read.userVars = in.Ok() ? count : 0;
}

void ReadUserVarTable(TCalcSettingsRead &read, const std::uint8_t *data, std::uint32_t length)
{
    CSystem &system = *read.system;
    read.userTableRead = true;
    // No more records than the chunk holds.
    read.userVars = std::min<std::uint64_t>(read.userVars, length / UserVarRecordBytes);
    for (int i = 0; i < system.userVarCount; ++i)
        ReleaseObjectRef(system.userVars[i].value);
    std::free(system.userVars);
    system.userVars = nullptr;
    // The count stays 0 until values arrive, so the table does not claim variables that are still
    // without one.
    system.userVarCount = 0;
    if (!read.userVars)
        return;
    system.userVars = static_cast<TUserVar *>(std::calloc(read.userVars, sizeof(TUserVar)));
    if (!system.userVars) {
        read.userVars = 0;
        return;
    }
    TByteReader in(data, length);
    for (std::uint64_t i = 0; i < read.userVars; ++i) {
        TUserVar &var = system.userVars[i];
        for (char16_t &unit : var.name)
            unit = static_cast<char16_t>(in.U16LE());
        // Forces an end on a name that fills its whole field.
        var.name[UserVarNameUnits - 1] = 0;
        in.Skip(4);  // the value word means nothing on disk
        var.value = nullptr;
    }
}

void ReadUserVarValue(TCalcSettingsRead &read, std::uint64_t index, const std::uint8_t *data, std::uint32_t length)
{
    CSystem &system = *read.system;
    // A value is taken in table order, and the dispatcher has already checked the index against
    // userVars. Without a table there is nowhere to put it.
    if (index != read.userValuesRead || !system.userVars)
        return;
    TVexaObj *obj = ChunkObject(data, length);
    ReplaceHeld(system.userVars[index].value, obj ? obj : StaticZero());
    ++read.userValuesRead;
    // Raised after each value, so the variables counted are those at the front of the table that
    // have one.
    system.userVarCount = static_cast<std::int32_t>(read.userValuesRead);
}

// Takes ownership of data and frees the block held before; null with length 0 empties it.
void KeepBlock(TByteBlock &block, void *data, std::uint32_t length)
{
    std::free(block.bytes);
    block.bytes = static_cast<std::uint8_t *>(data);
    block.size = length;
}

void ReadStoredText(CSystem &system, const std::uint8_t *data, std::uint32_t length)
{
    // Clearing bit 0 drops half a unit at the end: 7 bytes are read as 6.
    system.SetStoredText(ChunkText(data, length & ~1u));
}

// One chunk after the histories; false when the reading ends here. Takes
// the block (it is freed unless kept).
bool ReadTailChunk(TCalcSettingsRead &read, std::uint64_t index, void *block, std::uint32_t length)
{
    // Earlier branches have used up the positions below TailUserVarValues, so the unsigned
    // subtractions further down cannot wrap. The value count read from positions 11 and 12 of a
    // five-text tail places what follows, so the chunks must come in order.
    CSystem &system = *read.system;
    const auto *data = static_cast<const std::uint8_t *>(block);
    void *toFree = block;
    bool more = true;
    if (index == TailView) {
        ReadView(system, data, length);
    } else if (index < TailClipboard) {
        char16_t *text = ChunkText(data, length);
        // The first text is the Home entry and the others fill the entry-line history from index
        // 0.
        char16_t *&slot = index == TailTexts ? system.homeEntryText : system.entryHistory[index - TailTexts - 1];
        std::free(slot);
        slot = text;
    } else if (index == TailClipboard) {
        ReadClipboard(system, data, length);
    } else if (index == TailAns) {
        ReadAns(system, data, length);
    } else if (index == TailRpnAns) {
        ReadRpnAns(system, data, length);
    } else if (index == TailProgramOrder || index == TailNoteOrder) {
        char16_t *&slot = index == TailProgramOrder ? system.programOrder : system.noteOrder;
        std::free(slot);
        slot = ChunkOrderText(data, length);
    } else if (index == TailUserVarCount) {
        ReadUserVarCount(read, data, length);
    } else if (index == TailUserVarTable) {
        ReadUserVarTable(read, data, length);
    } else if (index - TailUserVarValues < read.userVars) {
        ReadUserVarValue(read, index - TailUserVarValues, data, length);
    } else {
        const std::uint64_t last = index - TailUserVarValues - read.userVars;
        if (last == LastPoll) {
            if (length > 4) {
                KeepBlock(system.poll, block, length);
                // The system owns the block now, so the free at the end must not touch it.
                toFree = nullptr;
            } else {
                KeepBlock(system.poll, nullptr, 0);
            }
        } else if (last == LastPollAnswers) {
            // Kept for the poll form, which checks its counts against the poll.
            if (length > 4 && system.poll.bytes) {
                KeepBlock(system.pollAnswers, block, length);
                toFree = nullptr;
            }
        } else {
            ReadStoredText(system, data, length);
            // The stored text is the last chunk, so reading ends here whatever may follow.
            more = false;
        }
    }
    std::free(toFree);
    return more;
}

} // namespace

// Starts a read for this system. The caller fills the buffer from CalcSettingsReadImage, passes
// the result to the chunk reader as user, and must finish with EndCalcSettingsRead, which frees
// it.
TCalcSettingsRead *BeginCalcSettingsRead(CSystem &system)
{
    auto *read = new TCalcSettingsRead;
    read->system = &system;
    std::memset(read->image, 0, sizeof read->image);
    return read;
}

std::uint8_t *CalcSettingsReadImage(TCalcSettingsRead *read) { return read->image; }

// Finds a chunk's group by taking off the size of each group before it. With 3 apps, 10 histories
// and 2 RPN entries, chunk 14 becomes 11, then 1, the second RPN entry, and chunk 15 becomes tail
// position 0, the view. Answers 1 to go on and 0 to stop, and frees the block unless the tail
// keeps it.
int CalcSettingsChunkReader(std::uint32_t length, void *block, int chunk, void *user)
{
    auto &read = *static_cast<TCalcSettingsRead *>(user);
    CSystem &system = *read.system;
    // The image buffer is complete once the first chunk arrives, and its counts are needed to
    // place that chunk.
    if (!read.imageTaken)
        TakeImage(read);
    if (system.settings.version != CalcSettingsVersion) {
        // Another version: the defaults, and the built-in apps come with them.
        system.settings = DefaultCalcSettings();
        read.apps = read.histories = read.rpn = 0;
        std::free(block);
        return 0;
    }
    if (chunk == 0)
        system.ClearEntryTexts();
    system.settings.homeFlags &= ~HomeFlagScriptMark;
    const auto *data = static_cast<const std::uint8_t *>(block);
    // 64 bits keep the positions right even when the counts declared in the image are very large.
    std::uint64_t index = static_cast<std::uint64_t>(chunk);
    if (index < read.apps) {
        ReadAppEntry(read, data, length);
        std::free(block);
        return 1;
    }
    index -= read.apps;
    if (index < read.histories) {
        ReadHistoryEntry(system.history, read.historiesRead, index, data, length);
        std::free(block);
        return 1;
    }
    index -= read.histories;
    if (index < read.rpn) {
        ReadHistoryEntry(system.rpnStack, read.rpnRead, index, data, length);
        std::free(block);
        return 1;
    }
    index -= read.rpn;
    return ReadTailChunk(read, index, block, length) ? 1 : 0;
}

// Makes the system agree with what arrived, then frees the read state. If the image was never
// taken, the system's settings and arrays are left as they were.
void EndCalcSettingsRead(TCalcSettingsRead *read)
{
    CSystem &system = *read->system;
    TCalcSettings &s = system.settings;
    // Another version is replaced here when no chunk came to replace it.
    if (read->imageTaken && s.version != CalcSettingsVersion)
        s = DefaultCalcSettings();
    if (read->imageTaken) {
        // The declared counts may be larger than what was stored, and code that walks the slots by
        // these counts would then meet entries that were not loaded.
        s.historyCount = read->historiesRead;
        s.rpnCount = read->rpnRead;
        for (std::uint32_t i = read->historiesRead; i < HistoryCapacity; ++i)
            ReplaceHeld(system.history[i], nullptr);
        for (std::uint32_t i = read->rpnRead; i < HistoryCapacity; ++i)
            ReplaceHeld(system.rpnStack[i], nullptr);
        // The empty places of apps that did not load are removed.
        std::uint32_t kept = 0;
        // Closes the gaps in place and in order: places A, null, B become A, B with a count of 2,
        // and each position moves with its app.
        for (std::uint32_t i = 0; i < read->appPlaces; ++i) {
            if (system.apps[i]) {
                system.apps[kept] = system.apps[i];
                system.appOrder[kept] = system.appOrder[i];
                ++kept;
            }
        }
        s.appCount = kept;
        if (!kept) {
            std::free(system.apps);
            std::free(system.appOrder);
            system.apps = nullptr;
            system.appOrder = nullptr;
        }
        // Only variables whose value arrived stay in the table (the values
        // not read are still null).
        if (read->userTableRead)
            system.userVarCount = static_cast<std::int32_t>(read->userValuesRead);
    }
    delete read;
}

void ReadCalcSettingsFile(CSystem &system)
{
    TCalcSettingsRead *read = BeginCalcSettingsRead(system);
    void *image = read->image;
    const int n = ReadCalcFileChunks(FileKindSystem, CalcSettingsFileName, &image, CalcSettingsImageSize, read,
                                     CalcSettingsChunkReader);
    // A file with an image and no chunks never calls the chunk reader, so its image is taken here.
    // A shorter image is not used.
    if (n == static_cast<int>(CalcSettingsImageSize) && !read->imageTaken)
        TakeImage(*read);
    EndCalcSettingsRead(read);
}

// ---------------------------------------------------------------- writing

namespace {

// State of one save. The counts are fixed before the first chunk so that they match the image
// throughout. small holds short chunks that are handed out without being freed, so it has to
// outlive the call that fills it, and the next short chunk overwrites it.
struct TCalcSettingsWrite {
    const CSystem *system;
    std::uint32_t apps = 0, histories = 0, rpn = 0, userVars = 0;
    bool withView = false;
    std::uint8_t small[kAppEntryBytes] = {};
};

// Answers a new block with the flattened value, which the file writer frees. A null value is saved
// as 0.
int FlatChunk(const TVexaObj *obj, std::uint32_t *length, void **block)
{
    std::uint8_t *bytes = nullptr;
    // A value too big for the stream is saved as 0, so the chunks keep
    // their places.
    if (FlattenObjectToNew(obj ? obj : StaticZero(), length, &bytes) != ChunkWriteAndFree &&
        FlattenObjectToNew(StaticZero(), length, &bytes) != ChunkWriteAndFree)
        return ChunkFailed;
    *block = bytes;
    return ChunkWriteAndFree;
}

// Lends the text itself, without a copy, so it must not change until it is written. With the zero,
// "AB" takes 6 bytes and an empty text 2, which keeps it apart from a null text of 0 bytes.
int TextChunkOf(const char16_t *text, bool withNul, std::uint32_t *length, void **block)
{
    *block = const_cast<char16_t *>(text);
    *length = text ? 2 * static_cast<std::uint32_t>(WStrLen(text) + (withNul ? 1 : 0)) : 0;
    return ChunkWrite;
}

int OrderChunk(const char16_t *kept, std::uint32_t *length, void **block)
{
    // The program and note stores rebuild the order when they scan; until
    // they have taken the order read at start, it is written back as read.
    std::uint32_t units = 0;
    // Steps over each name and its zero until an empty name ends the list. "AB" and "C" give 3 + 2
    // = 5 units, and the closing zero, already there from calloc, makes the chunk 12 bytes.
    if (kept)
        while (kept[units])
            units += static_cast<std::uint32_t>(WStrLen(kept + units)) + 1;
    auto *text = static_cast<char16_t *>(std::calloc(units + 1, sizeof(char16_t)));
    if (!text)
        return ChunkFailed;
    if (units)
        std::memcpy(text, kept, units * sizeof(char16_t));
    *block = text;
    *length = 2 * (units + 1);
    return ChunkWriteAndFree;
}

int ClipboardChunk(const TClipboardRecord *clip, std::uint32_t *length, void **block)
{
    if (!clip) {
        *length = 0;
        *block = nullptr;
        // An empty chunk still takes its position; the reader finds no header in it and leaves the
        // clipboard empty.
        return ChunkWrite;
    }
    std::vector<std::uint8_t> bytes;
    TByteWriter out(bytes);
    out.U32LE(clip->kind);
    out.U32LE(clip->subKind);
    out.U32LE(clip->length);
    out.Bytes(clip->data, clip->length);
    // The vector's storage ends with this call, so the bytes move to a block that can be handed
    // over and freed later.
    auto *copy = static_cast<std::uint8_t *>(std::malloc(bytes.size()));
    if (!copy)
        return ChunkFailed;
    std::memcpy(copy, bytes.data(), bytes.size());
    *block = copy;
    *length = static_cast<std::uint32_t>(bytes.size());
    return ChunkWriteAndFree;
}

int UserVarTableChunk(const CSystem &system, std::uint32_t count, std::uint32_t *length, void **block)
{
    // With no variables the chunk has length 0 but is still written, so the poll keeps its place
    // behind it.
    const std::size_t size = static_cast<std::size_t>(count) * UserVarRecordBytes;
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(size ? size : 1));
    if (!bytes)
        return ChunkFailed;
    TByteWriter out(bytes, size);
    for (std::uint32_t i = 0; i < count; ++i) {
        for (char16_t unit : system.userVars[i].name)
            out.U16LE(unit);
        // Fills the value word that the reader skips; the values themselves follow as chunks of
        // their own.
        out.WritePointerSlot();
    }
    *block = bytes;
    *length = static_cast<std::uint32_t>(size);
    return ChunkWriteAndFree;
}

// Answers the tail chunk at this position, the mirror of ReadTailChunk. Missing content gives an
// empty chunk or a default value and not an early end, because a skipped chunk would shift all
// that follow.
int WriteTailChunk(TCalcSettingsWrite &write, std::uint64_t index, std::uint32_t *length, void **block)
{
    const CSystem &system = *write.system;
    *length = 0;
    *block = nullptr;
    if (index == TailView) {
        TSavedView view{};
        CurrentViewRecord(system, view);
        TByteWriter out(write.small, kViewRecordBytes);
        out.U32LE(static_cast<std::uint32_t>(view.app));
        out.U32LE(static_cast<std::uint32_t>(view.view));
        *block = write.small;
        *length = kViewRecordBytes;
        return ChunkWrite;
    }
    if (index < TailClipboard) {
        const char16_t *text = index == TailTexts ? system.homeEntryText : system.entryHistory[index - TailTexts - 1];
        return TextChunkOf(text, true, length, block);
    }
    if (index == TailClipboard)
        return ClipboardChunk(system.clipboard, length, block);
    if (index == TailAns)
        return FlatChunk(system.ans, length, block);
    if (index == TailRpnAns) {
        if (system.rpnAns)
            return FlatChunk(system.rpnAns, length, block);
        // What a start gives: a list holding one real 0.
        TVexaObj *empty = NewList(1);
        const int answer = FlatChunk(empty, length, block);
        // The chunk has its own flattened copy, so the temporary list can go before the block is
        // written.
        ReleaseObject(empty);
        return answer;
    }
    // No kept order means that the one read at the start has been taken over, so the text is built
    // anew from the system.
    if (index == TailProgramOrder && !system.programOrder)
        return (*block = NewProgramOrderText(system, length)) ? ChunkWriteAndFree : ChunkFailed;
    if (index == TailNoteOrder && !system.noteOrder)
        return (*block = NewNoteOrderText(system, length)) ? ChunkWriteAndFree : ChunkFailed;
    if (index == TailProgramOrder)
        return OrderChunk(system.programOrder, length, block);
    if (index == TailNoteOrder)
        return OrderChunk(system.noteOrder, length, block);
    if (index == TailUserVarCount) {
        TByteWriter out(write.small, 4);
        out.U32LE(write.userVars);
        *block = write.small;
        *length = 4;
        return ChunkWrite;
    }
    if (index == TailUserVarTable)
        return UserVarTableChunk(system, write.userVars, length, block);
    if (index - TailUserVarValues < write.userVars)
        return FlatChunk(system.userVars[index - TailUserVarValues].value, length, block);
    const std::uint64_t last = index - TailUserVarValues - write.userVars;
    if (last == LastPoll || (last == LastPollAnswers && system.poll.bytes)) {
        const TByteBlock &kept = last == LastPoll ? system.poll : system.pollAnswers;
        *block = kept.bytes;
        *length = kept.bytes ? kept.size : 0;
        return ChunkWrite;
    }
    // Without a poll its answers are written as an empty chunk, which keeps the stored text one
    // position further on.
    if (last == LastPollAnswers)
        return ChunkWrite;
    if (last == LastStoredText)
        return TextChunkOf(system.storedText, false, length, block);
    return ChunkEnd;
}

// The app's name with its NUL, then its library position.
int AppEntryChunk(TCalcSettingsWrite &write, std::uint32_t index, std::uint32_t *length, void **block)
{
    const CSystem &system = *write.system;
    std::fill(std::begin(write.small), std::end(write.small), std::uint8_t{0});
    TByteWriter out(write.small, kAppEntryBytes);
    const char16_t *name = system.apps[index]->Name();
    std::uint32_t units = 0;
    for (; name[units] && units < AppNameUnits - 1; ++units)
        out.U16LE(name[units]);
    out.U16LE(0);
    out.U32LE(system.appOrder[index]);
    *block = write.small;
    *length = std::min(2 * units + 6, kAppEntryBytes);
    return ChunkWrite;
}

int CalcSettingsChunkWriter(std::uint32_t *length, void **block, int chunk, void *user)
{
    auto &write = *static_cast<TCalcSettingsWrite *>(user);
    const CSystem &system = *write.system;
    std::uint64_t index = static_cast<std::uint64_t>(chunk);
    if (index < write.apps)
        return AppEntryChunk(write, static_cast<std::uint32_t>(index), length, block);
    index -= write.apps;
    if (index < write.histories)
        return FlatChunk(system.history[index], length, block);
    index -= write.histories;
    if (index < write.rpn)
        return FlatChunk(system.rpnStack[index], length, block);
    index -= write.rpn;
    // Without a view record the file ends after the RPN entries, so none of the tail, clipboard
    // and user variables included, is written.
    if (!write.withView)
        return ChunkEnd;
    return WriteTailChunk(write, index, length, block);
}

} // namespace

// Saves the system and answers whether the file was written. The counts are worked out once and
// used both for the chunks and for the image.
bool WriteCalcSettingsFile(const CSystem &system)
{
    TCalcSettingsWrite write;
    write.system = &system;
    const TCalcSettings &s = system.settings;
    // A count without its array would make the chunk writer follow a null pointer, so it is taken
    // as 0; the same holds for the user variables below.
    write.apps = system.apps ? s.appCount : 0;
    write.histories = std::min<std::uint32_t>(s.historyCount, HistoryCapacity);
    write.rpn = std::min<std::uint32_t>(s.rpnCount, HistoryCapacity);
    write.userVars = system.userVars && system.userVarCount > 0 ? static_cast<std::uint32_t>(system.userVarCount) : 0;
    TSavedView view{};
    write.withView = CurrentViewRecord(system, view);

    // The limited counts go into a copy, since the system is const and the reader places the
    // chunks by what the image says. A history count of 130 is written as 128, the number of
    // chunks that follow.
    TCalcSettings image = s;
    image.appCount = write.apps;
    image.historyCount = write.histories;
    image.rpnCount = write.rpn;
    std::uint8_t bytes[CalcSettingsImageSize];
    WriteCalcSettingsImage(image, bytes);
    return WriteCalcFile(FileKindSystem, CalcSettingsFileName, bytes, CalcSettingsImageSize, &write,
                         CalcSettingsChunkWriter) == 0;
}
