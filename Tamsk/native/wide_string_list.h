// A singly linked list of UTF-16 strings, kept in the order they were added,
// with a look-up that ignores the case of ASCII letters. The list owns
// copies of its strings; nodes are freed in order when it is destroyed.
#pragma once

#include "Tamsk/native/wide_string.h"

#include <cstddef>
#include <memory>

namespace tamsk {

class CWideStringList {
public:
    struct TNode {
        CWideString text;
        std::unique_ptr<TNode> next;
    };

    CWideStringList() = default;
    CWideStringList(const CWideStringList &) = delete;
    CWideStringList &operator=(const CWideStringList &) = delete;
    ~CWideStringList();

    // Adds a copy of text at the end; false when memory runs out.
    bool Append(const CWideString &text);
    const TNode *First() const { return m_first.get(); }
    const TNode *Last() const { return m_last; }
    std::size_t Count() const { return m_count; }
    // True when a node holds this very text or one equal to it when the
    // case of ASCII letters is ignored.
    bool ContainsNoCase(const char16_t *text) const;

private:
    std::unique_ptr<TNode> m_first;
    TNode *m_last = nullptr;
    std::size_t m_count = 0;
};

} // namespace tamsk
