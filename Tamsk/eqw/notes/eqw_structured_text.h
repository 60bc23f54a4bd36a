// The structured text of a tree: its settings, the structure stream of its
// root and its cursor path, escaped into plain text that notes store beside
// their linear text; and the clipboard record that carries a selection of a
// document as text and stream.
#pragma once

#include <cstddef>
#include <cstdint>

class CEqw5Tree;

// The escaped structured text of tree, owned by the caller (new[]); null
// when memory runs out.
char16_t *EqwGetStructuredText(const CEqw5Tree &tree);
// The tree a structured text describes, or null when it is not a valid
// structured text.
CEqw5Tree *EqwTreeFromStructuredText(const char16_t *text);

// The structured clipboard record of kind 3: 12 bytes of header (kind,
// a 0 byte and three spare bytes, the count of what follows), then the
// linear text and the stream, each in UTF-16 with a 0 terminator.
inline constexpr std::uint32_t kEqwClipboardStructured = 3;
bool EqwMakeClipboardRecord(const char16_t *linearText, const char16_t *stream, int streamLength,
                            std::uint8_t **outRecord, std::size_t *outSize);
// Inserts the node of a kind-3 record at the cursor of a tree in the edit view
// of document mode; false when the record is refused. size is what the
// holder of the record knows of it.
bool EqwInsertClipboardRecord(CEqw5Tree &tree, const std::uint8_t *record, std::size_t size);
