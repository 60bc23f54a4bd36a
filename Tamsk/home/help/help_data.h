// The help texts as the firmware keeps them: a table of topics indexed by
// topic number (1310 means "no topic of its own" and is never one), each
// with its nine packed language blocks, its child and related topic lists
// and its examples, and one prefix-code tree per language. The built-in
// data is generated at build time from Tamsk/home/help/help_data/ by
// scripts/gen_help_data.py; the decoder (help_text.h) reads any data of
// this shape and never reads outside a block or a tree.
#pragma once

#include <cstdint>

namespace help {

inline constexpr int HelpTopicLimit = 1310;
inline constexpr int HelpLanguageCount = 9;
// The page shown for a topic that has no text: the data's missing record,
// reached by this number, which is no topic of the table.
inline constexpr int HelpMissingTopic = HelpTopicLimit + 1;

struct THelpBytes {
    const std::uint8_t *bytes = nullptr;
    std::uint32_t size = 0;
};

// Packed: nine blocks in a row, each a 16-bit little-endian byte length and
// that many bytes of bits. Unpacked, a block holds three NUL-terminated
// strings: the tree name, the title and the body. Children and related:
// a count, then that many topic numbers. Examples: one text, the examples
// separated by ";".
struct THelpTopicRecord {
    const std::uint8_t *packed = nullptr;
    std::uint32_t packedSize = 0;
    const std::uint16_t *children = nullptr;
    const std::uint16_t *related = nullptr;
    const char16_t *examples = nullptr;
};

struct THelpData {
    const THelpTopicRecord *topics = nullptr;
    int topicCount = 0;
    const THelpBytes *trees = nullptr;   // HelpLanguageCount of them
    // Pairs of key code and topic for key help.
    const std::uint16_t *keyTopics = nullptr;
    int keyTopicCount = 0;
    // The texts of HelpMissingTopic; null: none.
    const THelpTopicRecord *missing = nullptr;
};

const THelpData &BuiltInHelpData();

// The data the help functions read: the built-in data unless a test put
// other data in place (null: back to the built-in data).
const THelpData &HelpData();
void SetHelpData(const THelpData *data);

} // namespace help
