// TEqwString is the growable UTF-16 text of the equation writer: the runs of
// text nodes, the linear text and the structure stream. The characters are
// followed by a 0 whenever there is a buffer; an empty string may have none
// and reads as "". Growing may fail: the operation then changes nothing,
// answers false and sets the sticky failed mark, which Clear resets.
#pragma once

#include <cstdint>

struct TEqwString {
    char16_t *chars = nullptr;  // null when empty
    std::int32_t length = 0;    // characters before the terminator
    std::int32_t capacity = 0;  // characters the buffer holds, terminator excluded
    bool failed = false;        // some growth failed since the last Clear

    TEqwString() = default;
    ~TEqwString();
    TEqwString(const TEqwString &) = delete;
    TEqwString &operator=(const TEqwString &) = delete;

    // The text, "" when empty; valid until the next change.
    const char16_t *Text() const { return chars ? chars : u""; }
    bool Empty() const { return length == 0; }
    // The text with its terminator in a new[] array the caller deletes;
    // null when out of memory.
    char16_t *NewCopy() const;

    void Clear();
    bool Reserve(int count);
    bool Copy(const TEqwString &other);
    // Takes other's buffer; other is left empty.
    void TakeOver(TEqwString &other);

    bool Append(const char16_t *text, int count);
    bool Append(const TEqwString &other) { return Append(other.chars, other.length); }
    // Appends at most maxCount characters of a NUL-terminated text (-1: all).
    bool AppendText(const char16_t *text, int maxCount = -1);
    bool AppendRepeat(char16_t c, int count);
    bool AppendChar(char16_t c) { return AppendRepeat(c, 1); }
    // Makes room for count characters at index (clamped); the room holds
    // spaces until written.
    bool InsertRoom(int index, int count);
    bool Insert(int index, const char16_t *text, int count);
    // Removes up to count characters at index.
    void Remove(int index, int count);
    // Moves count characters at index into out (which is replaced).
    bool CutOut(int index, int count, TEqwString &out);

private:
    bool Grow(int needed);
    void ShrinkAfterRemoval();
};
