/*
 * Turns the packed help data into the strings the viewer shows. A request finds the topic's
 * record, skips to the block of the wanted language and walks its bits through that language's
 * code tree, one character at a time, until the wanted string has gone by. The title, tree name
 * and body functions sit on top of this decoder and try other languages when the current one has
 * nothing to show. Examples, topic lists and key topics are read directly from the data without
 * decoding. Buffers returned by the body and marker functions come from malloc and belong to the
 * caller.
 */
#include "Tamsk/home/help/help_text.h"

#include "Tamsk/home/help/help_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace help {
namespace {

// Null selects the built-in data. Only the pointer is kept, so data passed to SetHelpData must
// outlive its use here.
const THelpData *g_data = nullptr;

// Low byte first: the bytes 0x34 0x12 give 0x1234. The caller checks that both bytes are there.
std::uint16_t Word(const std::uint8_t *bytes) { return std::uint16_t(bytes[0] | bytes[1] << 8); }

// Bits of a block, least significant first; Next answers -1 at the end.
struct TBitReader {
    const std::uint8_t *bytes;
    std::uint32_t size;
    std::uint32_t position = 0;
    int bit = 0;

    int Next()
    {
        if (position >= size)
            return -1;
        // The byte 0x05 is read as 1, 0, 1 and then five zeros.
        const int value = (bytes[position] >> bit) & 1;
        if (++bit == 8) {
            bit = 0;
            ++position;
        }
        return value;
    }
};

// One character walked out of the tree; -1 when the bits or the tree end.
// Every step moves forward in the tree, so the walk ends.
long NextCharacter(TBitReader &bits, const THelpBytes &tree)
{
    std::uint32_t node = 0;
    for (;;) {
        // Every node has at least a type byte and a 16-bit word. Checking this at each step also
        // catches a jump that leads out of the tree.
        if (!tree.bytes || node + 3 > tree.size)
            return -1;
        const int type = tree.bytes[node];
        const std::uint16_t first = Word(tree.bytes + node + 1);
        if (type == 3 && node + 5 > tree.size)
            return -1;
        const int bit = bits.Next();
        if (bit < 0)
            return -1;
        // Type 0 branches: bit 0 goes on to the node right behind, bit 1 jumps a further "first"
        // bytes. Types 1 and 2 end on one bit value and go on behind the node for the other; type
        // 3 ends on both. With the tree 01 41 00 03 00 00 42 00, bit 1 gives 0x41, bits 0 1 give
        // 0x42 and bits 0 0 give the NUL that closes a string.
        switch (type) {
        case 0: node = bit ? node + 3 + first : node + 3; break;
        case 1: if (bit) return first; node += 3; break;
        case 2: if (!bit) return first; node += 3; break;
        case 3: return bit ? Word(tree.bytes + node + 3) : first;
        default: return -1;
        }
    }
}

// The bytes of a topic's block in a language; size 0 when there is none.
const THelpTopicRecord *RecordOf(int topic)
{
    const THelpData &data = HelpData();
    // This number, 1311, lies outside the table, so it has to be tested before the range check.
    // The answer may be null.
    if (topic == HelpMissingTopic)
        return data.missing;
    return topic >= 0 && topic < data.topicCount && data.topics ? &data.topics[topic] : nullptr;
}

THelpBytes LanguageBlock(int topic, int languageIndex)
{
    const THelpTopicRecord *found = RecordOf(topic);
    if (!found || languageIndex < 0 || languageIndex >= HelpLanguageCount)
        return {};
    const THelpTopicRecord &record = *found;
    if (!record.packed)
        return {};
    // Blocks have no index, so the earlier ones are stepped over by their lengths. With lengths 10
    // and 7, language index 2 has its length word at 12 + 9 = 21 and its bits from 23.
    std::uint32_t position = 0;
    for (int i = 0; i < languageIndex; ++i) {
        if (position + 2 > record.packedSize)
            return {};
        position += 2 + Word(record.packed + position);
    }
    if (position + 2 > record.packedSize)
        return {};
    const std::uint32_t start = position + 2;
    const std::uint32_t length = Word(record.packed + position);
    // A length that runs past the record is cut at the record's end: start 23 and length 20 in a
    // record of 30 bytes leave 7.
    const std::uint32_t end = start + length < record.packedSize ? start + length : record.packedSize;
    return {record.packed + start, end - start};
}

// Output into the caller's buffer or a growing one of our own.
struct TOutput {
    char16_t *text;
    int capacity;
    bool own;
    int used = 0;
    bool failed = false;

    void Put(char16_t c)
    {
        if (failed)
            return;
        // One place stays reserved for the NUL, so a capacity of 40 takes 39 characters.
        if (used + 1 >= capacity) {
            // A caller's buffer cannot grow. Further characters are dropped, and this does not
            // count as a failure.
            if (!own)
                return;
            // The result goes to a separate pointer because a failed realloc leaves the old block
            // allocated; DecodeHelpText still has to free it through text.
            auto *grown = static_cast<char16_t *>(
                std::realloc(text, sizeof(char16_t) * std::size_t(capacity + HelpBufferStep)));
            if (!grown) {
                failed = true;
                return;
            }
            text = grown;
            capacity += HelpBufferStep;
        }
        text[used++] = c;
    }
};

int LanguageIndex()
{
    // Codes 1 to 9 become 0 to 8; any other code reads the first language.
    const int code = CurrentHelpLanguage();
    return code >= 1 && code <= HelpLanguageCount ? code - 1 : 0;
}

// The test for fallback languages. It is stricter than the one for the current language, whose
// title or name is taken as soon as it is not empty.
bool Usable(const char16_t *text) { return text[0] && text[0] != u' '; }

bool HasVisibleCharacter(const char16_t *text)
{
    for (; text && *text; ++text)
        if (*text > 0x20)
            return true;
    return false;
}

void Append(std::u16string &out, const char *ascii)
{
    while (*ascii)
        out += char16_t(*ascii++);
}

// The host's release as major.minor.patch; missing parts are 0.
std::string HostRelease()
{
    utsname names{};
    unsigned long parts[3] = {0, 0, 0};
    if (uname(&names) == 0) {
        const char *p = names.release;
        // "6.8.0-45-generic" gives 6.8.0, and "6.8-rc1" stops at the "-" and gives 6.8.0 as well.
        // When uname fails, the answer is 0.0.0.
        for (int i = 0; i < 3; ++i) {
            if (*p < '0' || *p > '9')
                break;
            parts[i] = std::strtoul(p, const_cast<char **>(&p), 10) % 100000;
            if (*p != '.')
                break;
            ++p;
        }
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

char16_t *Duplicate(const std::u16string &text)
{
    auto *out = static_cast<char16_t *>(std::malloc(sizeof(char16_t) * (text.size() + 1)));
    if (out)
        std::memcpy(out, text.c_str(), sizeof(char16_t) * (text.size() + 1));
    return out;
}

// Where example i starts (blanks skipped) and its length; false for none.
bool FindExample(int topic, int i, const char16_t **start, int *length)
{
    const THelpData &data = HelpData();
    if (topic < 0 || topic >= data.topicCount || i < 0)
        return false;
    const char16_t *p = data.topics[topic].examples;
    if (!p)
        return false;
    // "A; B;" holds two examples, "A" and "B", since nothing follows the last ";". An empty piece
    // between two ";" still counts as an example, with length 0.
    for (int k = 0;; ++k) {
        while (*p && *p <= 0x20)
            ++p;
        if (!*p)
            return false;
        const char16_t *end = p;
        while (*end && *end != u';')
            ++end;
        if (k == i) {
            *start = p;
            *length = int(end - p);
            return true;
        }
        p = *end ? end + 1 : end;
    }
}

} // namespace

int CurrentHelpLanguage() { return g_system ? int(g_system->settings.language) : CurrentLanguage(); }

const THelpData &HelpData() { return g_data ? *g_data : BuiltInHelpData(); }

void SetHelpData(const THelpData *data) { g_data = data; }

char16_t *DecodeHelpText(int topic, int languageIndex, char16_t *buffer, int capacity, int stringNumber)
{
    TOutput out{buffer, capacity, buffer == nullptr};
    if (out.own) {
        out.capacity = HelpBufferStep;
        out.text = static_cast<char16_t *>(std::malloc(sizeof(char16_t) * HelpBufferStep));
        if (!out.text)
            return nullptr;
    } else if (!buffer || capacity <= 0) {
        // There is no room even for the NUL, so the buffer goes back untouched.
        return buffer;
    }
    const THelpBytes block = LanguageBlock(topic, languageIndex);
    if (block.size) {
        // A block with bytes proves that languageIndex is within 0 to 8, so it can index the
        // trees.
        const THelpBytes &tree = HelpData().trees ? HelpData().trees[languageIndex] : THelpBytes{};
        TBitReader bits{block.bytes, block.size};
        int current = 1;
        // The three strings follow each other without an index. To reach string 3, strings 1 and 2
        // are decoded and dropped while their NULs are counted.
        while (current <= stringNumber && !out.failed) {
            const long c = NextCharacter(bits, tree);
            if (c < 0)
                break;
            if (c == 0)
                ++current;
            else if (current == stringNumber)
                out.Put(char16_t(c));
        }
    }
    // Only a buffer of our own can get here, so freeing it is right.
    if (out.failed) {
        std::free(out.text);
        return nullptr;
    }
    out.text[out.used] = 0;
    return out.text;
}

const char16_t *GetHelpTopicTitle(int topic, char16_t (&buffer)[HelpTitleCapacity])
{
    DecodeHelpText(topic, LanguageIndex(), buffer, HelpTitleCapacity, HelpStringTitle);
    if (buffer[0])
        return buffer;
    for (int language = 0; language < HelpLanguageCount; ++language) {
        DecodeHelpText(topic, language, buffer, HelpTitleCapacity, HelpStringTitle);
        if (Usable(buffer))
            return buffer;
    }
    // The last language tried may have left a title that begins with a blank; it must not be taken
    // for a result.
    buffer[0] = 0;
    return nullptr;
}

const char16_t *GetHelpTreeName(int topic, char16_t (&buffer)[HelpTitleCapacity])
{
    const int current = LanguageIndex();
    DecodeHelpText(topic, current, buffer, HelpTitleCapacity, HelpStringName);
    if (buffer[0])
        return buffer;
    DecodeHelpText(topic, current, buffer, HelpTitleCapacity, HelpStringTitle);
    if (buffer[0])
        return buffer;
    for (int language = 0; language < HelpLanguageCount; ++language) {
        DecodeHelpText(topic, language, buffer, HelpTitleCapacity, HelpStringName);
        if (Usable(buffer))
            return buffer;
    }
    if (!GetHelpTopicTitle(topic, buffer))
        buffer[0] = 0;
    return buffer;
}

char16_t *GetHelpTopicText(int topic)
{
    char16_t *text = DecodeHelpText(topic, LanguageIndex(), nullptr, 0, HelpStringBody);
    for (int language = 0; text && !HasVisibleCharacter(text) && language < HelpLanguageCount; ++language) {
        // Each attempt allocates a new text, so the rejected one is freed first. The loop ends
        // early when memory runs out and text is null.
        std::free(text);
        text = DecodeHelpText(topic, language, nullptr, 0, HelpStringBody);
    }
    if (text && !HasVisibleCharacter(text))
        text[0] = 0;
    if (text && topic == HelpAboutTopic) {
        char16_t *expanded = ExpandHelpMarkers(text);
        std::free(text);
        text = expanded;
    }
    return text;
}

char16_t *ExpandHelpMarkers(const char16_t *text)
{
    std::u16string out;
    for (const char16_t *p = text; p && *p; ++p) {
        // p[1] is tested before p[2] is read, which keeps the look-ahead from passing the NUL.
        if (p[0] == u'|' && p[1] && p[2] == u'|') {
            bool known = true;
            switch (p[1]) {
            // The build: 0x2014, 3 and 0x31 in hexadecimal, the revision in decimal.
            case u'V': Append(out, "2014 3 31 (6026)"); break;
            case u'C': Append(out, "1.1.0-46"); break;
            case u'O': Append(out, HostRelease().c_str()); break;
            case u'S': Append(out, "n/a"); break;
            case u'H': Append(out, "Emu"); break;
            default: known = false; break;
            }
            if (known) {
                p += 2;
                continue;
            }
        }
        // Of an unknown marker only the first bar is copied here, so its second bar can still open
        // a marker: "|x|V|" becomes "|x" and the build.
        out += *p;
    }
    return Duplicate(out);
}

int FindTextNoCase(const char16_t *text, const char16_t *pattern)
{
    if (!text || !pattern || !pattern[0])
        return -1;
    // Only A to Z are folded; every other letter has to match exactly. "LP" is found in "Help" at
    // 2.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (int i = 0; text[i]; ++i) {
        int k = 0;
        while (pattern[k] && text[i + k] && lower(text[i + k]) == lower(pattern[k]))
            ++k;
        if (!pattern[k])
            return i;
    }
    return -1;
}

int HelpExampleCount(int topic)
{
    int n = 0;
    const char16_t *start = nullptr;
    int length = 0;
    while (FindExample(topic, n, &start, &length))
        ++n;
    return n;
}

bool HelpExample(int topic, int i, char16_t *out, int capacity)
{
    const char16_t *start = nullptr;
    int length = 0;
    if (!out || capacity <= 0 || !FindExample(topic, i, &start, &length))
        return false;
    const int n = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(out, start, sizeof(char16_t) * std::size_t(n));
    out[n] = 0;
    return true;
}

int HelpListCount(const std::uint16_t *list) { return list ? list[0] : 0; }

// The count comes first, so in the list {2, 15, 16} entry 1 is 16 and entry 2 is -1.
int HelpListEntry(const std::uint16_t *list, int i) { return list && i >= 0 && i < list[0] ? list[1 + i] : -1; }

bool HelpTopicExists(int topic)
{
    const THelpData &data = HelpData();
    return topic >= 0 && topic < data.topicCount && data.topics[topic].packed;
}

bool HelpTopicHasText(int topic)
{
    char16_t title[HelpTitleCapacity];
    // The title is tried first because the body needs an allocation and a longer decoding.
    if (GetHelpTopicTitle(topic, title))
        return true;
    char16_t *body = GetHelpTopicText(topic);
    const bool has = body && body[0];
    std::free(body);
    return has;
}

int HelpTopicOfKey(int code)
{
    const THelpData &data = HelpData();
    for (int i = 0; data.keyTopics && i < data.keyTopicCount; ++i)
        if (data.keyTopics[2 * i] == code)
            return data.keyTopics[2 * i + 1];
    return -1;
}

} // namespace help
