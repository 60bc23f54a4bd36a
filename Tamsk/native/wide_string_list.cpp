/*
 * Each node owns the next one, while m_last points at the tail without owning it, so Append needs
 * no walk. The look-up goes through the nodes from the first and folds only A to Z.
 */
#include "Tamsk/native/wide_string_list.h"

#include <new>
#include <utility>

namespace tamsk {

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualNoCase(const char16_t *a, const char16_t *b)
{
    // The NUL test ends equal texts before either pointer passes its terminator.
    for (; FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {
        if (*a == u'\0')
            return true;
    }
    return false;
}

} // namespace

CWideStringList::~CWideStringList()
{
    // Unlink one node at a time so a long list does not recurse.
    while (m_first)
        m_first = std::move(m_first->next);
}

bool CWideStringList::Append(const CWideString &text)
{
    std::unique_ptr<TNode> node(new (std::nothrow) TNode{text, nullptr});
    // Copying the text cannot report a lack of memory; a differing length shows it.
    if (!node || node->text.Length() != text.Length())
        return false;
    // Taken before the move below empties node.
    TNode *added = node.get();
    (m_last ? m_last->next : m_first) = std::move(node);
    m_last = added;
    ++m_count;
    return true;
}

bool CWideStringList::ContainsNoCase(const char16_t *text) const
{
    if (!text)
        return false;
    for (const TNode *node = m_first.get(); node; node = node->next.get()) {
        if (node->text.Text() == text || EqualNoCase(node->text.Text(), text))
            return true;
    }
    return false;
}

} // namespace tamsk
