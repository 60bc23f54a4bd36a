// The parts of each kind of CAS value that holds others, for the walks of
// giac_value_walk.h. giac's user objects are entered only where their parts
// are known (finite-field elements and quaternions); other kinds hold no
// value of text's making.
#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"

namespace casbind {

const void *ValuePartsRecord(const giac::gen &g, TValueReach reach)
{
    switch (g.type) {
    case giac::_SYMB:
        return g._SYMBptr;
    case giac::_VECT:
        return g._VECTptr;
    default:
        break;
    }
    if (reach == TValueReach::CallsAndLists)
        return nullptr;
    switch (g.type) {
    case giac::_CPLX:
        return g._CPLXptr;
    case giac::_FRAC:
        return g._FRACptr;
    case giac::_MOD:
        return g._MODptr;
    case giac::_EXT:
        return g._EXTptr;
    case giac::_MAP:
        return g._MAPptr;
#ifndef __clang__
    case giac::_POLY:
        return g._POLYptr;
#endif
    case giac::_SPOL1:
        return g._SPOL1ptr;
    case giac::_EQW:
        return g._EQWptr;
    case giac::_USER:
        if (dynamic_cast<const giac::galois_field *>(g._USERptr) || dynamic_cast<const giac::quaternion *>(g._USERptr))
            return g._USERptr;
        return nullptr;
    default:
        return nullptr;
    }
}

namespace {

// The parts of a container other than a call or a vector, all of them.
void AppendOtherParts(const giac::gen &g, std::vector<const giac::gen *> *out)
{
    switch (g.type) {
    case giac::_CPLX:
        out->push_back(&g._CPLXptr[0]);
        out->push_back(&g._CPLXptr[1]);
        break;
    case giac::_FRAC:
        out->push_back(&g._FRACptr->num);
        out->push_back(&g._FRACptr->den);
        break;
    case giac::_MOD:
        // The residue, then the modulus.
        out->push_back(&g._MODptr[0]);
        out->push_back(&g._MODptr[1]);
        break;
    case giac::_EXT:
        // The value and the minimal polynomial.
        out->push_back(&g._EXTptr[0]);
        out->push_back(&g._EXTptr[1]);
        break;
    case giac::_MAP:
        for (const auto &[key, value] : *g._MAPptr) {
            out->push_back(&key);
            out->push_back(&value);
        }
        break;
#ifndef __clang__
    // Under clang giac's headers lay out a polynomial's terms otherwise than
    // the library, which gcc built, stores them: a clang build cannot read
    // them and counts a polynomial as a value without parts.
    case giac::_POLY:
        for (const auto &monomial : g._POLYptr->coord)
            out->push_back(&monomial.value);
        break;
#endif
    case giac::_SPOL1:
        for (const giac::monome &term : *g._SPOL1ptr) {
            out->push_back(&term.coeff);
            out->push_back(&term.exponent);
        }
        break;
    case giac::_EQW:
        out->push_back(&g._EQWptr->g);
        break;
    case giac::_USER:
        if (const auto *field = dynamic_cast<const giac::galois_field *>(g._USERptr)) {
            for (const giac::gen *part : {&field->p, &field->P, &field->x, &field->a})
                out->push_back(part);
        } else if (const auto *q = dynamic_cast<const giac::quaternion *>(g._USERptr)) {
            for (const giac::gen *part : {&q->r, &q->i, &q->j, &q->k})
                out->push_back(part);
        }
        break;
    default:
        break;
    }
}

} // namespace

void AppendValueParts(const giac::gen &g, TValueReach reach, std::vector<const giac::gen *> *out)
{
    if (g.type == giac::_SYMB) {
        out->push_back(&g._SYMBptr->feuille);
        return;
    }
    if (g.type == giac::_VECT) {
        for (const giac::gen &item : *g._VECTptr)
            out->push_back(&item);
        return;
    }
    if (!ValuePartsRecord(g, reach))
        return;
    // Of the other containers, only the parts that hold values themselves:
    // the integers of a fraction or a complex number end no path.
    const std::size_t first = out->size();
    AppendOtherParts(g, out);
    std::size_t kept = first;
    for (std::size_t i = first; i < out->size(); ++i)
        if (ValuePartsRecord(*(*out)[i], reach))
            (*out)[kept++] = (*out)[i];
    out->resize(kept);
}

} // namespace casbind
