// The arguments of a command as giac passes them, for the guards that
// measure a command's work before giac starts on it: the items of a
// sequence, or the one value. giac calls some of these commands itself in
// the middle of its own work (the Laplacian of a graph, for its Tutte
// polynomial, is a diag of its degrees), and a copy of the arguments made
// there ended in giac freeing a value twice: nothing here copies one.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/numbers/giac_plain_number.h"

#include <cmath>
#include <cstddef>

namespace casbind {

// The items of a command's sequence of arguments; null for a command given
// one value.
inline const giac::vecteur *SequenceItems(const giac::gen &args)
{
    return args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT ? args._VECTptr : nullptr;
}

class TCommandArguments {
public:
    explicit TCommandArguments(const giac::gen &args)
    {
        if (const giac::vecteur *items = SequenceItems(args)) {
            m_count = items->size();
            m_items = m_count ? &items->front() : nullptr;
        } else {
            m_count = 1;
            m_items = &args;
        }
    }
    std::size_t size() const { return m_count; }
    const giac::gen &operator[](std::size_t i) const { return m_items[i]; }
    const giac::gen *begin() const { return m_items; }
    const giac::gen *end() const { return m_items + m_count; }

    // The value of the plain number at the index (PlainReal); NaN without
    // one.
    double RealAt(std::size_t i) const { return i < m_count ? PlainReal(m_items[i]) : std::nan(""); }

private:
    const giac::gen *m_items = nullptr;
    std::size_t m_count = 0;
};

} // namespace casbind
