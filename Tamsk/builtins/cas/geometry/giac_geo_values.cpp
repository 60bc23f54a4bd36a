// The Geometry app's ways into giac (geo_cas_values.h). Every entry takes
// the binding's lock and turns what giac throws into a plain failure; giac
// evaluates on the CAS stack (giac_stack.h), whatever the stack of the
// thread that asks.
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"
#include "Tamsk/builtins/cas/conversion/giac_archive.h"
#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_calls.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace casbind;

namespace geocas {

namespace {

// The items of an applied command's argument: a vector's items, else the
// argument alone.
bool Arguments(const giac::gen &g, giac::vecteur *out)
{
    if (g.type != giac::_SYMB)
        return false;
    // The subtype of the vector is not looked at, so a command whose feuille is one plain list
    // yields the items of that list, just as a sequence of arguments would.
    const giac::gen &f = g._SYMBptr->feuille;
    if (f.type == giac::_VECT)
        *out = *f._VECTptr;
    else
        *out = giac::vecteur(1, f);
    return true;
}

// Argument i of the expression handle holds, when it has one.
std::optional<giac::gen> ArgumentOf(const void *handle, int i)
{
    giac::vecteur items;
    const giac::gen *g = CasGenOf(handle);
    if (!g || !Arguments(*g, &items) || i < 0 || static_cast<std::size_t>(i) >= items.size())
        return std::nullopt;
    // Returned as a copy, so the argument stays usable after the local items are gone.
    return items[static_cast<std::size_t>(i)];
}

// Evaluates g numerically and accepts a result that is a real number; *out is written on success
// alone. It takes neither the lock nor a deadline and lets exceptions through, so the callers hold
// all three: the lock, a TCasDeadline and a try block.
bool ToDouble(const giac::gen &g, double *out)
{
    const giac::context *ctx = CurrentGiac();
    giac::gen v = CasStackEvaluation([&] { return giac::evalf(g, 1, ctx); });
    // A complex result with a zero imaginary part counts as its real part: 3+0i reads as 3, while
    // 3+i stays complex and fails below.
    if (v.type == giac::_CPLX && giac::is_zero(v._CPLXptr[1], ctx))
        v = v._CPLXptr[0];
    if (v.type == giac::_INT_) {
        *out = v.val;
        return true;
    }
    if (v.type != giac::_DOUBLE_)
        return false;
    *out = v._DOUBLE_val;
    return true;
}

// The value with argument i replaced, keeping the argument's vector kind.
void *Replaced(const giac::gen &g, int i, const giac::gen &argument)
{
    giac::vecteur items;
    if (!Arguments(g, &items) || i < 0 || static_cast<std::size_t>(i) >= items.size())
        return nullptr;
    // items is a copy of the arguments, so the value behind the caller's handle keeps its old
    // argument.
    items[static_cast<std::size_t>(i)] = argument;
    const giac::gen &f = g._SYMBptr->feuille;
    // Reusing f.subtype keeps a sequence a sequence and a list a list. A feuille that was no
    // vector is put back bare, since wrapping it would change f(a) into f([a]).
    const giac::gen feuille = f.type == giac::_VECT ? giac::gen(items, f.subtype) : items.front();
    return NewCasValue(giac::symbolic(g._SYMBptr->sommet, feuille));
}

// Numeric coordinates of a point value (a complex or a real).
bool Coordinates(const giac::gen &g, double *x, double *y)
{
    const giac::context *ctx = CurrentGiac();
    const giac::gen v = CasStackEvaluation([&] { return giac::evalf(g, 1, ctx); });
    if (v.type == giac::_DOUBLE_) {
        *x = v._DOUBLE_val;
        *y = 0;
        return true;
    }
    if (v.type == giac::_CPLX && v._CPLXptr[0].type == giac::_DOUBLE_ && v._CPLXptr[1].type == giac::_DOUBLE_) {
        *x = v._CPLXptr[0]._DOUBLE_val;
        *y = v._CPLXptr[1]._DOUBLE_val;
        return true;
    }
    return false;
}

// The length of the archive at the start of bytes, read token by token
// (giac_archive.cpp writes one token per node of the value, in prefix
// order); 0 when the bytes do not begin with a whole archive.
std::size_t ArchiveSpan(const std::uint8_t *bytes, std::size_t size)
{
    static constexpr char kHeader[] = "VXCAS 1\n";
    // sizeof counts the closing zero of the literal, which the archive does not hold, so the
    // header is 8 bytes.
    constexpr std::size_t header = sizeof kHeader - 1;
    if (!bytes || size < header || std::memcmp(bytes, kHeader, header) != 0)
        return 0;
    std::size_t p = header;
    // Reads up to and past the stop byte; false at the end.
    auto until = [&](char stop, std::string *text) {
        const std::size_t start = p;
        while (p < size && bytes[p] != stop) {
            // Bounds the search for a stop byte, so a damaged field ends the scan after about
            // 100000 bytes instead of running through the whole buffer.
            if (p - start > 100000)
                return false;
            ++p;
        }
        if (p >= size)
            return false;
        if (text)
            text->assign(reinterpret_cast<const char *>(bytes) + start, p - start);
        ++p;
        return true;
    };
    auto count = [](const std::string &digits, std::size_t *n) {
        // Nine digits at most keep the number at or below 999999999, which fits an unsigned long
        // even where that has 32 bits. Signs and spaces are refused because strtoul would accept
        // them.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *n = std::strtoul(digits.c_str(), nullptr, 10);
        return true;
    };
    auto counted = [&]() {
        std::string digits;
        std::size_t n = 0;
        // Reads a length, a colon and that many bytes, such as "3:abc". The length is compared
        // with what is left, size - p, because p + n could pass the end of the buffer.
        if (!until(':', &digits) || !count(digits, &n) || n > size - p)
            return false;
        p += n;
        return true;
    };
    // Nodes still owed by what has been read so far: the root at first, then each node pays for
    // itself and adds its children. After the header, "ci1;i2;" takes pending from 1 to 2 at the
    // c, then to 1 and 0 at the two i nodes, and the span is 8 + 7 = 15 bytes. Counting replaces
    // recursion, so deep nesting uses no stack here.
    std::size_t pending = 1;
    while (pending > 0) {
        if (p >= size)
            return 0;
        const char tag = static_cast<char>(bytes[p++]);
        --pending;
        std::size_t children = 0;
        switch (tag) {
        case 'i':
        case 'd':
            // The digits themselves are not checked, just their end is found; reading them is left
            // to ReadCasArchive.
            if (!until(';', nullptr))
                return 0;
            break;
        case 'c':
        case 'f':
            // No payload of its own: the two parts follow as ordinary nodes.
            children = 2;
            break;
        case 'n':
        case 's':
        case 'e':
        case 't':
            if (!counted())
                return 0;
            break;
        case 'v': {
            std::string digits;
            // Two fields, of which the first is skipped and the second is the number of items:
            // "v0,2;" is followed by two nodes. A count of 0 is valid and adds nothing to pending.
            if (!until(',', nullptr) || !until(';', &digits) || !count(digits, &children))
                return 0;
            break;
        }
        case 'y':
        case 'u':
            // A field up to a comma, one space, then a counted text. The test of p against size
            // must come before the byte is read, as the comma may have been the last byte.
            if (!until(',', nullptr) || p >= size || bytes[p++] != ' ' || !counted())
                return 0;
            // Both tags share the layout, but y is followed by one more node and u ends with its
            // text.
            children = tag == 'y' ? 1 : 0;
            break;
        default:
            return 0;
        }
        // Every node takes at least one byte.
        if (children > size - p)
            return 0;
        pending += children;
    }
    // p is now just past the last node. Bytes after it are not looked at, which lets an archive be
    // followed by other data.
    return p;
}

// Visits the identifiers in root in reading order; visit returns false to end
// the walk there. A part deeper than the binding's walks go ends the walk
// when deepEndsWalk, and is passed over otherwise.
template <class TVisit>
TValueWalkEnd WalkIdentifiers(const giac::gen &root, bool deepEndsWalk, TVisit visit)
{
    // The walk's third argument has the opposite sense to deepEndsWalk, hence the negation.
    return WalkValueParts(root, 0, !deepEndsWalk, [&](const giac::gen &g, int &) {
        if (g.type != giac::_IDNT)
            return TPartVisit::Enter;
        // Pass goes on with the next part, and Stop makes the walk return TValueWalkEnd::Stopped,
        // which Mentions takes as its sign of a match.
        return visit(g._IDNTptr->id_name) ? TPartVisit::Pass : TPartVisit::Stop;
    });
}

} // namespace

// The name held by the outermost operator. A number, an identifier, a bare vector or a null value
// gives an empty string.
std::string CommandOf(const void *handle)
{
    TCasLock lock;
    const giac::gen *g = CasGenOf(handle);
    if (!g || g->type != giac::_SYMB)
        return {};
    const char *name = g->_SYMBptr->sommet.ptr()->s;
    return name ? name : "";
}

// Gives -1 for what is not an applied command, which keeps it apart from 0, a command whose
// feuille is an empty vector. The count agrees with the indices Argument accepts, 0 to count - 1.
int ArgumentCount(const void *handle)
{
    TCasLock lock;
    const giac::gen *g = CasGenOf(handle);
    if (!g || g->type != giac::_SYMB)
        return -1;
    const giac::gen &f = g->_SYMBptr->feuille;
    return f.type == giac::_VECT ? static_cast<int>(f._VECTptr->size()) : 1;
}

void *Argument(const void *handle, int i)
{
    TCasLock lock;
    try {
        const std::optional<giac::gen> arg = ArgumentOf(handle, i);
        if (!arg)
            return nullptr;
        return NewCasValue(*arg);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// name may be null when the caller just wants to know whether argument i is a bare identifier. It
// is left unchanged on failure.
bool ArgumentName(const void *handle, int i, std::string *name)
{
    TCasLock lock;
    const std::optional<giac::gen> arg = ArgumentOf(handle, i);
    if (!arg)
        return false;
    const giac::gen &a = *arg;
    if (a.type != giac::_IDNT)
        return false;
    if (name)
        *name = a._IDNTptr->id_name;
    return true;
}

// The number of items when argument i is a vector, 0 for an empty one. A missing argument and an
// argument of another type both give -1.
int ArgumentSize(const void *handle, int i)
{
    TCasLock lock;
    const std::optional<giac::gen> arg = ArgumentOf(handle, i);
    if (!arg)
        return -1;
    const giac::gen &a = *arg;
    return a.type == giac::_VECT ? static_cast<int>(a._VECTptr->size()) : -1;
}

bool ArgumentDouble(const void *handle, int i, double *out)
{
    TCasLock lock;
    try {
        const std::optional<giac::gen> arg = ArgumentOf(handle, i);
        if (!arg)
            return false;
        TCasDeadline deadline;
        return ToDouble(*arg, out);
    } catch (const std::exception &) {
        return false;
    }
}

bool ArgumentPair(const void *handle, int i, double *first, double *second)
{
    TCasLock lock;
    try {
        const std::optional<giac::gen> arg = ArgumentOf(handle, i);
        if (!arg)
            return false;
        const giac::gen &a = *arg;
        if (a.type != giac::_VECT || a._VECTptr->size() != 2)
            return false;
        TCasDeadline deadline;
        // The second item is evaluated after the first succeeds, under the same deadline. When the
        // second fails, *first has already been written, so the outputs count only if the result
        // is true.
        return ToDouble((*a._VECTptr)[0], first) && ToDouble((*a._VECTptr)[1], second);
    } catch (const std::exception &) {
        return false;
    }
}

void *WithArgument(const void *handle, int i, double x)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        return g ? Replaced(*g, i, giac::gen(x)) : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *WithArgumentPair(const void *handle, int i, int k, double f)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        return g ? Replaced(*g, i, giac::gen(giac::makevecteur(giac::gen(k), giac::gen(f)))) : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *Applied(const char *command, const void *argument)
{
    TCasLock lock;
    try {
        const giac::gen *a = CasGenOf(argument);
        giac::gen f;
        if (!command || !a || !FindCasCommandExact(command, &f) || f.type != giac::_FUNC)
            return nullptr;
        // The argument becomes the feuille as it is, so a vector is later seen by ArgumentCount as
        // several arguments, not as one. Nothing is evaluated here.
        return NewCasValue(giac::symbolic(*f._FUNCptr, *a));
    } catch (const std::exception &) {
        return nullptr;
    }
}

namespace {

// Batches open on this thread (under the binding's lock).
int g_batches = 0;

// The value make() gives, held for the calculator; made under the binding's
// lock, null when it cannot be made.
template <class F>
void *HeldValue(F make)
{
    TCasLock lock;
    try {
        return NewCasValue(make());
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

// Holds the lock for the life of the batch and puts the evaluations inside it under one time
// limit. The lock is taken before the body runs because g_batches is shared by all threads.
// Evaluate and the other entries take the lock again while the batch holds it, so TCasLock has to
// allow that on one thread.
TEvaluationBatch::TEvaluationBatch() : m_lock(new TCasLock), m_deadline(nullptr)
{
    // Only the outermost batch starts a deadline; a nested one keeps m_deadline null and runs
    // within the time already counting.
    if (g_batches++ == 0)
        m_deadline = new TCasDeadline;
}

// Undoes the constructor in reverse: the count and the deadline go while the lock is still held,
// and the lock goes last. In a nested batch the deadline is null, and deleting null does nothing.
TEvaluationBatch::~TEvaluationBatch()
{
    --g_batches;
    delete static_cast<TCasDeadline *>(m_deadline);
    delete static_cast<TCasLock *>(m_lock);
}

// Evaluates a value and reports most failures as values: an error or a timeout comes back as
// something that can be shown. Null is left for the cases where no result value could be made.
void *Evaluate(const void *handle, bool exact)
{
    TCasLock lock;
    // Stays alive until the function returns, so evaluations that call back into this function are
    // counted one inside the other.
    const TCasNesting nesting;
    try {
        const giac::gen *g = CasGenOf(handle);
        // A null value evaluates to undef instead of failing, so an evaluation that depends on it
        // still gets a value.
        if (!g)
            return NewCasValue(giac::undef);
        // Tested before any evaluation starts, so a level that was not entered costs no further
        // CAS stack.
        if (!nesting.Entered())
            return NewCasValue(CasErrorValue("Insufficient memory"));
        giac::context *ctx = &CurrentCasContext()->giac;
        const giac::gen served = ServeCalculatorCommands(*g);
        // A named object, because it has to last through the evaluation below; a temporary would
        // end at once.
        const TCalculatorMode mode(ctx);
        std::optional<TCasDeadline> deadline;
        // Inside a batch the batch's own deadline is already running. A fresh one for each call
        // would give every value its full time and undo the shared limit.
        if (g_batches == 0)
            deadline.emplace();
        // exact keeps fractions and roots where giac can, so 1/3 stays 1/3; otherwise evalf gives
        // 0.333... The evaluation runs on the CAS stack, and its result passes through
        // CasTimedResult before it is stored.
        return NewCasValue(CasTimedResult(CasStackEvaluation(
            [&] { return exact ? giac::protecteval(served, 1, ctx) : giac::evalf(served, 1, ctx); })));
    } catch (const std::bad_alloc &) {
        // This handler must stand before the one for std::exception, its base class. It returns
        // null without building an error value, which would need memory itself.
        return nullptr;
    } catch (const std::exception &e) {
        try {
            // A deadline made in the try block is already destroyed here, so the static TimedOut
            // is asked. When time ran out, the timeout value replaces the text of the exception.
            // Making either value may throw in turn, hence the inner try.
            return NewCasValue(TCasDeadline::TimedOut() ? CasTimeoutValue() : CasErrorValue(e.what()));
        } catch (const std::exception &) {
            return nullptr;
        }
    }
}

void *SelfReferenceError()
{
    return HeldValue([] { return giac::gen(CasErrorValue("Recursive definition. Error: Bad Argument Value")); });
}

void *InvalidReferenceError()
{
    return HeldValue([] { return giac::gen(CasErrorValue("Invalid object. Error: Bad Argument Value")); });
}

// Parses without evaluating: "1+1" is not worked out by this function. Text that does not parse
// gives null, not an error value.
void *ReadGiacText(const std::string &utf8)
{
    TCasLock lock;
    try {
        giac::gen g;
        if (!CasParseGiacText(utf8, CurrentGiac(), &g))
            return nullptr;
        return NewCasValue(g);
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *Undefined()
{
    return HeldValue([] { return giac::gen(giac::undef); });
}

void *Integer(int value)
{
    return HeldValue([value] { return giac::gen(value); });
}

bool IsUndefined(const void *handle)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        // A null value, like an exception below, counts as undefined, so false means there is a
        // value and giac does not see it as undef.
        return !g || giac::is_undef(*g);
    } catch (const std::exception &) {
        return true;
    }
}

bool AsDouble(const void *handle, double *out)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        if (!g)
            return false;
        TCasDeadline deadline;
        return ToDouble(*g, out);
    } catch (const std::exception &) {
        return false;
    }
}

// Appends to out without clearing it, and a name that occurs twice is listed twice. False means
// the list is incomplete: there were more names than limit allows, or a part lay too deep. With an
// empty out and limit 2, the names a, b, a leave a and b in it and give false, while a, b alone
// give true.
bool NamesIn(const void *handle, std::vector<std::string> *out, std::size_t limit)
{
    TCasLock lock;
    const giac::gen *root = CasGenOf(handle);
    if (!root)
        return true;
    return WalkIdentifiers(*root, true, [&](const char *id) {
               if (out->size() >= limit)
                   return false;
               out->push_back(id);
               return true;
           }) == TValueWalkEnd::Finished;
}

// Collects the string arguments of expr and cas calls, so a caller can look for names inside them
// that NamesIn does not see. False means that some such text could not be listed.
bool TextsReadAsCode(const void *handle, std::vector<std::string> *out, std::size_t limit)
{
    TCasLock lock;
    const giac::gen *root = CasGenOf(handle);
    if (!root)
        return true;
    const auto readsText = [](const char *name) {
        if (!name)
            return false;
        // Compared in lower case, so Expr and EXPR count as well. The cast to unsigned char
        // matters, as tolower is undefined for negative values.
        std::string lower(name);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower == "expr" || lower == "cas";
    };
    bool texts = true;
    const TValueWalkEnd end = WalkValueParts(*root, 0, false, [&](const giac::gen &g, int &) {
        if (g.type != giac::_SYMB)
            return TPartVisit::Enter;
        // expr("GB") stands as a call of the name expr, or of a command so
        // named.
        const giac::gen &f = g._SYMBptr->feuille;
        // Stays null for any other command, whose parts are then walked as usual, so a call nested
        // deeper is still found.
        const giac::gen *argument = nullptr;
        if (g._SYMBptr->sommet == giac::at_of && f.type == giac::_VECT && f._VECTptr->size() == 2 &&
            f._VECTptr->front().type == giac::_IDNT && readsText(f._VECTptr->front()._IDNTptr->id_name))
            argument = &f._VECTptr->back();
        else if (readsText(g._SYMBptr->sommet.ptr()->s))
            argument = &f;
        if (!argument)
            return TPartVisit::Enter;
        // An argument that is not a literal string, such as expr(a), has a text that is known only
        // after evaluation, so the answer becomes false at once. The same happens when out is
        // full.
        if (argument->type != giac::_STRNG || out->size() >= limit) {
            texts = false;
            return TPartVisit::Stop;
        }
        out->push_back(*argument->_STRNGptr);
        return TPartVisit::Enter;
    });
    return texts && end == TValueWalkEnd::Finished;
}

bool Mentions(const void *handle, const std::string &name)
{
    TCasLock lock;
    const giac::gen *root = CasGenOf(handle);
    if (!root)
        return false;
    // The visitor returns false on a match, so Stopped means found. Parts too deep to walk are
    // passed over, and a name that occurs only there is not reported.
    return WalkIdentifiers(*root, false, [&](const char *id) { return name != id; }) == TValueWalkEnd::Stopped;
}

// Replaces giac's input history with one assignment for each definition, in the given order, and
// returns the same list as a value. The assignments are stored unevaluated.
void *SetLocusHistory(const std::vector<const void *> &definitions, const std::vector<std::string> &names)
{
    TCasLock lock;
    try {
        giac::vecteur assignments;
        assignments.reserve(definitions.size());
        // The two lists are paired by index and the extra entries of the longer one are ignored.
        for (std::size_t k = 0; k < definitions.size() && k < names.size(); ++k) {
            // A definition without a value is assigned 0, so its entry keeps its place and the
            // later ones stay in line with their names.
            const giac::gen *d = CasGenOf(definitions[k]);
            assignments.push_back(giac::symbolic(giac::at_sto, giac::makesequence(d ? *d : giac::gen(0),
                                                                                   CasIdentifier(names[k]))));
        }
        giac::history_in(&CurrentCasContext()->giac) = assignments;
        return NewCasValue(giac::gen(assignments));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void ClearInputHistory()
{
    TCasLock lock;
    giac::history_in(&CurrentCasContext()->giac).clear();
}

std::size_t InputHistoryCount()
{
    TCasLock lock;
    return giac::history_in(&CurrentCasContext()->giac).size();
}

// Sorts a result into a small code by its outermost form: 3 for any vector, -1 for what is neither
// a vector nor a pnt, and for a pnt a code that depends on the object drawn.
int ClassifyValue(const void *handle)
{
    TCasLock lock;
    try {
        const giac::gen *g = CasGenOf(handle);
        if (!g)
            return -1;
        if (g->type == giac::_VECT)
            return 3;
        if (!g->is_symb_of_sommet(giac::at_pnt))
            return -1;
        // d is a copy that is narrowed step by step: first to the pnt's first argument, then, for
        // a curve, to the first part of that curve.
        giac::gen d = g->_SYMBptr->feuille;
        if (d.type == giac::_VECT && !d._VECTptr->empty())
            d = d._VECTptr->front();
        if (d.is_symb_of_sommet(giac::at_curve)) {
            d = d._SYMBptr->feuille;
            if (d.type == giac::_VECT && !d._VECTptr->empty())
                d = d._VECTptr->front();
        }
        // Must come before the tests by type, or a vector of the _POINT__VECT kind would be
        // counted by its items as if they were vertices.
        if (giac::is_undef(d) || (d.type == giac::_VECT && d.subtype == giac::_POINT__VECT))
            return -1;
        // A circle shares code 3 with open chains of points; other symbolic objects, such as a
        // point with an unevaluated coordinate, are not classified.
        if (d.type == giac::_SYMB)
            return d._SYMBptr->sommet == giac::at_cercle ? 3 : -1;
        // What remains and is no vector is a single position, such as the complex number of a
        // plane point.
        if (d.type != giac::_VECT)
            return 0;
        const giac::vecteur &v = *d._VECTptr;
        if (v.size() < 2)
            return 0;
        // Two items give 1 whatever the vector's subtype, so segments, lines and half-lines are
        // not told apart here.
        if (v.size() == 2)
            return 1;
        double x0, y0, x1, y1;
        TCasDeadline deadline;
        if (!Coordinates(v.front(), &x0, &y0) || !Coordinates(v.back(), &x1, &y1))
            return -1;
        // With three or more items the ends decide: (0,0),(1,0),(0,0) is closed and gives 5, while
        // ending at (0,1) gives 3. The comparison is exact, so ends that differ by rounding count
        // as open.
        return x0 == x1 && y0 == y1 ? 5 : 3;
    } catch (const std::exception &) {
        return -1;
    }
}

void *ReadArchivePrefix(const std::uint8_t *bytes, std::size_t size, std::size_t *used)
{
    // Measured before the lock is taken, since the scan reads the bytes and no giac state. *used
    // is set even when the value then cannot be read: 0 means no whole archive was found, anything
    // else is the length to step over.
    const std::size_t span = ArchiveSpan(bytes, size);
    *used = span;
    if (span == 0)
        return nullptr;
    TCasLock lock;
    try {
        giac::gen g;
        // Given span, not size, so data following the archive does not reach the reader.
        if (!ReadCasArchive(bytes, span, &g, CurrentGiac()))
            return nullptr;
        return NewCasValue(g);
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace geocas
