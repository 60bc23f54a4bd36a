/*
 * Gathers the distinct names used by an object tree into one buffer of zero-terminated UTF-16
 * strings. ListIdentifiers has the tree expanded unless told not to, runs a collector over it and
 * trims the block for the caller. The collector recurses through lists, programs, units and call
 * arguments, and each name it meets passes one filter that drops excluded and already held names.
 * A name bound by ∂ or ∫ is excluded only while that node's arguments are walked. A non-zero
 * status stops the walk and travels up until ListIdentifiers negates it.
 */
#include "Tamsk/language/transforms/identifiers.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/language/transforms/tree_transform.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kInitialCapacity = 128;
constexpr int kGrowthMargin = 100;
constexpr int kHomeVariableCount = 27;   // A-Z and θ

// A name that the buffer holds either as qualifier "." name or alone.
bool Holds(const TIdentifierBuffer &buffer, std::u16string_view full)
{
    // With countPrefix set, unit 0 is the count and not text. Each step skips one name and its 0,
    // so used must end just past a terminator.
    int at = buffer.countPrefix ? 1 : 0;
    while (at < buffer.used) {
        const std::u16string_view held(buffer.text + at);
        if (held == full)
            return true;
        at += static_cast<int>(held.size()) + 1;
    }
    return false;
}

bool Reserve(TIdentifierBuffer *buffer, int needed)
{
    if (needed <= buffer->capacity)
        return true;
    const int capacity = needed + kGrowthMargin;
    // The block gets twice the computed units, and capacity records the doubled figure: a need of
    // 128 gives 128 + 100 = 228, so 456 units. On failure the old block stays valid in the buffer.
    auto *grown = static_cast<char16_t *>(std::realloc(buffer->text, 2 * sizeof(char16_t) * static_cast<std::size_t>(capacity)));
    if (!grown)
        return false;
    buffer->text = grown;
    buffer->capacity = 2 * capacity;
    return true;
}

class TCollector {
public:
    TCollector(TIdentifierBuffer *buffer, const char16_t *const *exclusions, int n)
        : m_buffer(buffer), m_exclusions(exclusions, exclusions + n)
    {
    }
    int Visit(const TVexaObj *tree);

private:
    int Candidate(std::u16string_view qualifier, std::u16string_view name);
    int VisitCall(const TVexaObj *node);
    // The bound variable of a ∂ or ∫ node, or empty.
    std::u16string BoundName(const TVexaObj *node) const;

    TIdentifierBuffer *m_buffer;
    std::vector<std::u16string> m_exclusions;
};

int TCollector::Candidate(std::u16string_view qualifier, std::u16string_view name)
{
    // Exclusion looks at the bare name, so excluding x also drops a.x.
    for (const std::u16string &excluded : m_exclusions)
        if (name == excluded)
            return 0;
    std::u16string full;
    if (!qualifier.empty()) {
        full.assign(qualifier);
        full += u'.';
    }
    full += name;
    // A held bare name covers its qualified forms: after x, a.x is skipped, while x is still added
    // after a.x.
    if (Holds(*m_buffer, full) || Holds(*m_buffer, name))
        return 0;
    if (m_buffer->countPrefix && m_buffer->used == 0)
        m_buffer->used = 1;
    const int needed = m_buffer->used + static_cast<int>(full.size()) + 1;
    if (!Reserve(m_buffer, needed))
        return ErrInsufficientMemory;
    std::memcpy(m_buffer->text + m_buffer->used, full.data(), full.size() * sizeof(char16_t));
    m_buffer->text[needed - 1] = 0;
    m_buffer->used = needed;
    ++m_buffer->count;
    return 0;
}

std::u16string TCollector::BoundName(const TVexaObj *node) const
{
    const TBuiltinDesc *desc = As<TCallObj>(node)->desc;
    const bool integral = desc == BuiltinAt(RowIntegral);
    if (!desc || (desc != BuiltinAt(RowDerivative) && !integral) || CallArgCount(node) < 2)
        return {};
    const TVexaObj *bound = CallArgs(node)[1];
    // ∫ may bind through an equation such as x = a, whose left side is then the variable.
    if (integral && IsEquationNode(bound))
        bound = CallArgs(bound)[0];
    if (!IsObjectOfType(bound, ObjCall))
        return {};
    const TCallObj *call = As<TCallObj>(bound);
    if (IsObjectOfType(call->leading, ObjIdentifier))
        return IdentifierName(call->leading);
    // A home variable is known by its descriptor, not by an identifier. Its row must be one of the
    // 27 starting at A, so these rows have to stay adjacent in the table.
    const int row = BuiltinRow(call->desc);
    const int first = BuiltinRow(FindBuiltinByName(u"A", 0));
    if (row >= first && row < first + kHomeVariableCount)
        return call->desc->name;
    return {};
}

int TCollector::VisitCall(const TVexaObj *node)
{
    const TCallObj *call = As<TCallObj>(node);
    const std::u16string bound = BoundName(node);
    // The exclusion lasts for the arguments only: in ∂(x^2, x) + x the last x is still collected.
    // Nested bindings stack up and are removed in reverse order.
    if (!bound.empty())
        m_exclusions.push_back(bound);
    int status = 0;
    for (int i = 0; i < CallArgCount(node) && status == 0; ++i)
        status = Visit(CallArgs(node)[i]);
    if (!bound.empty())
        m_exclusions.pop_back();
    // A call with arguments contributes only what its arguments contain: f(x) gives x but not f.
    if (status != 0 || CallArgCount(node) > 0)
        return status;
    if (!call->desc) {
        if (!IsObjectOfType(call->leading, ObjIdentifier))
            return 0;
        const TVexaObj *id = call->leading;
        return Candidate(std::u16string_view(IdentifierQualifier(id), static_cast<std::size_t>(QualifierLength(id))),
                         IdentifierName(id));
    }
    // A built-in counts as a name only if it has a store handler; other built-ins without
    // arguments are passed over.
    return call->desc->store && call->desc->name ? Candidate({}, call->desc->name) : 0;
}

int TCollector::Visit(const TVexaObj *tree)
{
    if (!tree || ObjectType(tree) >= ObjCas)
        return 0;
    const TTreeDepth depth;
    if (depth.Exceeded())
        return ErrInsufficientMemory;
    switch (ObjectType(tree)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(tree); ++i)
            if (const int status = Visit(ListItems(tree)[i]))
                return status;
        return 0;
    case ObjUnit: return Visit(As<TUnitObj>(tree)->value);
    case ObjIdentifier:
        return Candidate(std::u16string_view(IdentifierQualifier(tree), static_cast<std::size_t>(QualifierLength(tree))),
                         IdentifierName(tree));
    case ObjCall: return VisitCall(tree);
    default: return 0;
    }
}

} // namespace

int CollectIdentifiers(const TVexaObj *tree, TIdentifierBuffer *buffer, const char16_t *const *exclusions,
                       int exclusionCount)
{
    TCollector collector(buffer, exclusions, exclusionCount);
    return collector.Visit(tree);
}

int ListIdentifiers(const TVexaObj *tree, char16_t **out, std::uint32_t flags)
{
    *out = nullptr;
    TVexaObj *expanded = const_cast<TVexaObj *>(tree);
    HoldObject(expanded);
    if (!(flags & ListNamesUnexpanded)) {
        TVexaObj *result = TransformObject(expanded, 40, nullptr, nullptr, 0, nullptr);
        // The result is held before the hold on the source goes, so it stays valid even if it is
        // the source or shares parts with it.
        HoldObject(result);
        DropObjectRef(expanded);
        expanded = result;
    }
    int status = IsErrorObject(expanded) ? ErrorObjectCode(expanded) : 0;
    TIdentifierBuffer buffer;
    buffer.countPrefix = (flags & ListNamesCountFirst) != 0;
    if (status == 0 && buffer.countPrefix) {
        status = Reserve(&buffer, kInitialCapacity) ? 0 : ErrInsufficientMemory;
        // Unit 0 stays reserved even when no name turns up, so the count can be written there at
        // the end.
        buffer.used = 1;
    }
    if (status == 0)
        status = CollectIdentifiers(expanded, &buffer, nullptr, 0);
    DropObjectRef(expanded);
    if (status != 0) {
        std::free(buffer.text);
        return -status;
    }
    if (buffer.countPrefix)
        buffer.text[0] = static_cast<char16_t>(buffer.count);
    if (buffer.used > 0) {
        // A failed shrink leaves the larger block valid, and that one is handed out. With no names
        // and no count unit nothing was allocated, so *out is null and the answer 0.
        if (auto *shrunk = static_cast<char16_t *>(std::realloc(buffer.text, sizeof(char16_t) * static_cast<std::size_t>(buffer.used))))
            buffer.text = shrunk;
    }
    *out = buffer.text;
    return buffer.count;
}
