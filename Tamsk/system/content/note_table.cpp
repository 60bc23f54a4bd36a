/*
 * Keeps the notes as a growable array of records that mirrors the note files. SearchNotes fills it
 * with names and sizes, GetNote reads a text on first access, and SaveNotes writes back the
 * records marked as changed. Indexes are positions in the array, so a deletion shifts the later
 * ones, and growing or shrinking can move the records themselves. The name lookup table has to
 * follow each change: an append is handed to it, while deletion and reordering make it forget.
 */
#include "Tamsk/system/content/note_table.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/order_text.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kValidNameMax = 29;
constexpr std::u16string_view kForbidden = u"\\:/*?<>|";

bool FoundNote(const char16_t *name, void *user)
{
    auto *system = static_cast<CSystem *>(user);
    // Longer names do not fit a record, and a name no note can take is not
    // listed.
    if (WStrView(name).size() >= NoteNameUnits || !IsValidName(name))
        return false;
    // The null text marks the note as not loaded yet; GetNote reads the file when it sees that.
    system->AddNote(name, nullptr, CalcFileSize(FileKindNote, name), false);
    return false;
}

} // namespace

bool IsValidName(const char16_t *text)
{
    const std::u16string_view name = WStrView(text);
    if (name.empty() || name.size() > kValidNameMax || FindBuiltinByName(text, 0))
        return false;
    const char16_t first = name.front();
    // The range from A to z also takes in the six signs between Z and a, such as the underscore;
    // of these the loop below refuses the backslash.
    if (!((first >= 0x41 && first <= 0x7A) || first > 0x7F))
        return false;
    for (char16_t c : name)
        if (c < 0x20 || kForbidden.find(c) != std::u16string_view::npos)
            return false;
    const char16_t last = name.back();
    return last != u' ' && last != u'"';
}

// Takes ownership of text: it is freed on failure and belongs to the record on success. Returns
// the new index, or -1 when the name is refused or memory runs out.
int CSystem::AddNote(const char16_t *name, char16_t *text, std::uint32_t size, bool changed)
{
    const std::u16string_view given = WStrView(name);
    if (!IsValidName(name)) {
        std::free(text);
        return -1;
    }
    // Starting empty, the capacity runs 0, 16, 32, 48, 72. The realloc result is checked before it
    // replaces notes, so a failure leaves the old table usable.
    if (noteCount == noteCapacity) {
        // A large table grows by half of itself, so that notes arriving one
        // by one are not copied again at every step.
        const int capacity = noteCapacity + std::max(NoteTableGrowth, noteCapacity / 2);
        auto *grown = static_cast<TNote *>(std::realloc(notes, capacity * sizeof(TNote)));
        if (!grown) {
            std::free(text);
            return -1;
        }
        notes = grown;
        noteCapacity = capacity;
    }
    TNote &note = notes[noteCount];
    std::memset(&note, 0, sizeof note);
    // No terminator is copied: the record was zeroed above, and IsValidName limits the name to 29
    // units of the 32.
    given.copy(note.name, given.size());
    note.size = size;
    note.text = text;
    note.changed = changed ? 1 : 0;
    // The index passed is the count before the increment, which is what Appended compares with its
    // own count.
    noteNames.Appended(WStrView(note.name), noteCount);
    return noteCount++;
}

// The stored order is applied once, after the files are listed, and then freed. The lookup table
// is forgotten after the reordering because its indexes no longer match.
void CSystem::SearchNotes()
{
    FindFiles(FileKindNote, FoundNote, this);
    ApplyOrderText(noteOrder, notes, noteCount,
                   [](const TNote &note, const char16_t *name) { return WStrView(note.name) == WStrView(name); });
    noteNames.Forget();
    std::free(noteOrder);
    noteOrder = nullptr;
}

// The returned pointer points into the array, so it must not be kept across adding or deleting
// notes. When the text could not be allocated the record still comes back with a null text, and
// the next call tries again.
TNote *CSystem::GetNote(int i)
{
    if (i < 0 || i >= noteCount)
        return nullptr;
    TNote &note = notes[i];
    if (!note.text) {
        void *bytes = nullptr;
        const int n = ReadCalcFileChunks(FileKindNote, note.name, &bytes, 0, nullptr, nullptr);
        const int size = n > 0 ? n : 0;
        note.text = DupWideText(bytes, size);
        std::free(bytes);
        // A file without a terminator holds the linear text alone, as earlier
        // versions saved every note: the terminator added behind it closes
        // that text, so the editor reads it instead of finding it damaged.
        std::size_t stored = static_cast<std::size_t>(size) & ~std::size_t{1};
        // A 10-byte file of five characters without a terminator gets size 12. A 12-byte file that
        // ends in its terminator has length 5, not 6, and keeps 12. An odd last byte was already
        // dropped.
        if (note.text && stored > 0 && std::char_traits<char16_t>::length(note.text) == stored / 2)
            stored += 2;
        note.size = static_cast<std::uint32_t>(stored);
    }
    return &note;
}

const char16_t *CSystem::GetNoteText(int i)
{
    TNote *note = GetNote(i);
    return note ? note->text : nullptr;
}

int CSystem::FindNoteIndex(const char16_t *name) const
{
    const std::u16string_view wanted = WStrView(name).substr(0, NoteNameUnits);
    return noteNames.Find(wanted, noteCount, [this](int i) { return WStrView(notes[i].name); });
}

void CSystem::DeleteNote(int i, bool all)
{
    if (all) {
        noteNames.Forget();
        for (int k = 0; k < noteCount; ++k) {
            FileDelete(FileKindNote, notes[k].name);
            std::free(notes[k].text);
        }
        std::free(notes);
        notes = nullptr;
        noteCount = noteCapacity = 0;
        return;
    }
    // This also catches the -1 that DeleteNoteByName passes on for an unknown name.
    if (i < 0 || i >= noteCount)
        return;
    noteNames.Forget();
    FileDelete(FileKindNote, notes[i].name);
    std::free(notes[i].text);
    std::memmove(&notes[i], &notes[i + 1], (noteCount - i - 1) * sizeof(TNote));
    --noteCount;
    // Shrink while a whole step of records lies unused.
    if (noteCapacity - noteCount >= NoteTableGrowth) {
        // With capacity 48, the deletion that leaves 32 notes reduces it to 32. Each deletion
        // gives back one step at most.
        const int capacity = noteCapacity - NoteTableGrowth;
        // Zero is handled apart because realloc with size 0 has no portable result.
        if (capacity == 0) {
            std::free(notes);
            notes = nullptr;
            noteCapacity = 0;
        } else if (auto *shrunk = static_cast<TNote *>(std::realloc(notes, capacity * sizeof(TNote)))) {
            notes = shrunk;
            noteCapacity = capacity;
        }
    }
}

void CSystem::DeleteNoteByName(const char16_t *name)
{
    DeleteNote(FindNoteIndex(name), false);
}

void CSystem::SaveNotes()
{
    for (int i = 0; i < noteCount; ++i) {
        TNote &note = notes[i];
        if (!note.changed)
            continue;
        // The whole stored pair (the linear text and the editor's structured
        // text with its formats, each terminated); a size that does not
        // cover the linear text writes the linear text alone.
        const char16_t *text = note.text ? note.text : u"";
        const std::size_t linear = 2 * std::char_traits<char16_t>::length(text);
        // For five characters, a size of 4 writes 10 bytes, and a size of 20 writes 20. Whoever
        // sets size must therefore have that many bytes behind text.
        const std::size_t bytes = note.text && note.size >= linear ? note.size : linear;
        WriteCalcFile(FileKindNote, note.name, text, static_cast<std::int32_t>(bytes), nullptr, nullptr);
        note.changed = 0;
    }
}

int *SortNotesByName(int *count)
{
    *count = 0;
    if (!g_system || g_system->noteCount == 0)
        return nullptr;
    const int n = g_system->noteCount;
    int *order = static_cast<int *>(std::malloc(n * sizeof(int)));
    if (!order)
        return nullptr;
    std::iota(order, order + n, 0);
    const TNote *notes = g_system->notes;
    // The indexes are sorted, not the notes. The stable sort keeps names that differ just in case
    // in list order.
    std::stable_sort(order, order + n,
                     [notes](int a, int b) { return CompareTextNoCase(notes[a].name, notes[b].name) < 0; });
    *count = n;
    return order;
}

char16_t *NewNoteOrderText(const CSystem &system, std::uint32_t *bytes)
{
    return NewOrderText(system.noteCount, [&](int i) { return system.notes[i].name; }, bytes);
}
