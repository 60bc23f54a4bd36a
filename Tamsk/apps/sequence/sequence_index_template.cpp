#include "Tamsk/apps/sequence/sequence_index_template.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace sequenceapp {
namespace {

// Items of the template list: the tree with markers, the marker, the tree
// of the term being evaluated (kept alive by the list), what the template
// was made from, and the copies and the index of the last filling.
constexpr int kTree = 0;
constexpr int kMarker = 1;
constexpr int kFilled = 2;
constexpr int kGeneral = 3;
constexpr int kVariable = 4;
constexpr int kCopies = 5;
constexpr int kIndex = 6;
constexpr int kItems = 7;
// Fillings with more copies than this are made afresh each time.
constexpr int kReusedCopies = 16;

// One filling: the copies made so far, each held until the walk ends, so
// that a part shared by several parents is copied once and stays shared.
// The first few are looked up by a scan, the rest by a map.
class CFill {
public:
    CFill(const TVexaObj *marker, TVexaObj *index) : m_marker(marker), m_index(index) {}
    ~CFill()
    {
        for (std::size_t i = 0; i < m_scannedCount; ++i)
            DropObjectRef(m_scanned[i].second);
        for (const auto &[from, to] : m_more)
            DropObjectRef(to);
    }
    CFill(const CFill &) = delete;
    CFill &operator=(const CFill &) = delete;

    TVexaObj *Walk(TVexaObj *tree);
    // The copies made, as a new list (count 0), or null when memory runs
    // out.
    TVexaObj *NewCopiesList() const
    {
        std::vector<TVexaObj *> copies;
        for (std::size_t i = 0; i < m_scannedCount; ++i)
            copies.push_back(m_scanned[i].second);
        for (const auto &[from, to] : m_more)
            copies.push_back(to);
        TVexaObj *list = NewListFromItems(copies.data(), static_cast<int>(copies.size()));
        return IsErrorObject(list) ? nullptr : list;
    }

private:
    using TDone = std::pair<const TVexaObj *, TVexaObj *>;
    static constexpr std::size_t kScanned = 16;

    TVexaObj *Remember(const TVexaObj *tree, TVexaObj *copy)
    {
        if (IsErrorObject(copy))
            return copy;
        HoldObject(copy);
        if (m_scannedCount < kScanned)
            m_scanned[m_scannedCount++] = {tree, copy};
        else
            m_more.emplace(tree, copy);
        return copy;
    }
    // The copy of tree made earlier in this walk, or null.
    TVexaObj *Done(const TVexaObj *tree) const
    {
        for (std::size_t i = 0; i < m_scannedCount; ++i)
            if (m_scanned[i].first == tree)
                return m_scanned[i].second;
        if (m_more.empty())
            return nullptr;
        const auto found = m_more.find(tree);
        return found == m_more.end() ? nullptr : found->second;
    }

    // The new parts of items[0..n) into out (null items stay); an error
    // object, or null with *changed telling whether any part differs.
    TVexaObj *WalkItems(TVexaObj *const *items, int n, TVexaObj **out, bool *changed);

    const TVexaObj *m_marker;
    TVexaObj *m_index;
    TDone m_scanned[kScanned] = {};
    std::size_t m_scannedCount = 0;
    std::unordered_map<const TVexaObj *, TVexaObj *> m_more;
};

TVexaObj *CFill::WalkItems(TVexaObj *const *items, int n, TVexaObj **out, bool *changed)
{
    *changed = false;
    for (int i = 0; i < n; ++i) {
        TVexaObj *result = Walk(items[i]);
        if (IsErrorObject(result))
            return result;
        *changed = *changed || result != items[i];
        out[i] = result;
    }
    return nullptr;
}

TVexaObj *CFill::Walk(TVexaObj *tree)
{
    if (tree == m_marker)
        return m_index;
    const TObjType type = tree ? ObjectType(tree) : ObjReal;
    if (type != ObjList && type != ObjProgram && type != ObjCall && type != ObjUnit)
        return tree;
    // Only copies are remembered: a part without the marker comes back as
    // it is whenever it is met.
    if (TVexaObj *copy = Done(tree))
        return copy;
    // The template came out of a substitution that bounded its depth; the
    // guard holds this walk to the same limit.
    const TTreeDepth depth;
    if (depth.Exceeded())
        return ErrorObject(ErrInsufficientMemory);
    if (type == ObjUnit) {
        TVexaObj *value = Walk(As<TUnitObj>(tree)->value);
        if (IsErrorObject(value) || value == As<TUnitObj>(tree)->value)
            return value == As<TUnitObj>(tree)->value ? tree : value;
        TVexaObj *copy = CopyUnitWithValue(tree, value);
        return IsErrorObject(copy) ? copy : Remember(tree, copy);
    }
    const bool isCall = type == ObjCall;
    const int n = isCall ? CallArgCount(tree) : ListCount(tree);
    TVexaObj *const *items = isCall ? CallArgs(tree) : ListItems(tree);
    constexpr int kInline = 8;
    TVexaObj *inlineParts[kInline];
    std::vector<TVexaObj *> heapParts;
    TVexaObj **parts = inlineParts;
    if (n > kInline) {
        heapParts.resize(static_cast<std::size_t>(n));
        parts = heapParts.data();
    }
    bool changed = false;
    if (TVexaObj *error = WalkItems(items, n, parts, &changed))
        return error;
    if (!changed)
        return tree;
    return Remember(tree, isCall ? CopyCallNode(tree, parts) : CopyListLike(tree, parts));
}

} // namespace

TVexaObj *NewIndexTemplate(TVexaObj *general, const TVexaObj *variable)
{
    // A heap real of its own: no other object is this one.
    TVexaObj *marker = NewRealObject(&RealHalf, 0, true);
    if (!marker || IsErrorObject(marker))
        return marker ? marker : ErrorObject(ErrInsufficientMemory);
    HoldObject(marker);
    TVexaObj *tree = SubstituteObject(general, variable, marker, false);
    TVexaObj *answer = nullptr;
    if (!tree || IsErrorObject(tree)) {
        answer = tree ? tree : ErrorObject(ErrInsufficientMemory);
    } else {
        TVexaObj *list = NewList(kItems);
        if (IsErrorObject(list)) {
            ReleaseObject(tree);
            answer = list;
        } else {
            ListReplaceItem(list, kTree, tree);
            ListReplaceItem(list, kMarker, marker);
            ListReplaceItem(list, kGeneral, general);
            ListReplaceItem(list, kVariable, const_cast<TVexaObj *>(variable));
            answer = list;
        }
    }
    DropObjectRef(marker);
    return answer;
}

bool IsIndexTemplateOf(const TVexaObj *obj, const TVexaObj *general, const TVexaObj *variable)
{
    return IsObjectOfType(obj, ObjList) && ListCount(obj) == kItems && ListItems(obj)[kGeneral] == general &&
           ListItems(obj)[kVariable] == variable;
}

namespace {

// Whether the last filling can take the new index in place: its copies are
// call nodes that nobody but the filling refers to (each referenced by the
// copies list, by the copies that hold it as an argument and, the root, by
// the template list), so no object that anybody else sees changes; and its
// index is a counted object of its own, so the slots that hold it are
// exactly the marker's places.
bool CopiesArePrivate(const TVexaObj *indexTemplate)
{
    const TVexaObj *copies = ListItems(indexTemplate)[kCopies];
    const TVexaObj *root = ListItems(indexTemplate)[kFilled];
    const TVexaObj *old = ListItems(indexTemplate)[kIndex];
    if (!IsObjectOfType(copies, ObjList) || ListCount(copies) == 0 || ListCount(copies) > kReusedCopies ||
        !IsCountedObject(old))
        return false;
    const int n = ListCount(copies);
    for (int i = 0; i < n; ++i) {
        const TVexaObj *copy = ListItems(copies)[i];
        if (!IsObjectOfType(copy, ObjCall) || !IsCountedObject(copy))
            return false;
        int expected = copy == root ? 2 : 1;
        for (int j = 0; j < n; ++j) {
            const TVexaObj *parent = ListItems(copies)[j];
            for (int a = 0; a < CallArgCount(parent); ++a)
                expected += CallArgs(parent)[a] == copy ? 1 : 0;
        }
        if (copy->refCount != expected)
            return false;
    }
    return true;
}

} // namespace

TVexaObj *FillIndexTemplate(TVexaObj *indexTemplate, TVexaObj *index)
{
    if (CopiesArePrivate(indexTemplate)) {
        TVexaObj *copies = ListItems(indexTemplate)[kCopies];
        TVexaObj *old = ListItems(indexTemplate)[kIndex];
        for (int i = 0; i < ListCount(copies); ++i) {
            TVexaObj *copy = ListItems(copies)[i];
            for (int a = 0; a < CallArgCount(copy); ++a)
                if (CallArgs(copy)[a] == old) {
                    HoldObject(index);
                    CallArgs(copy)[a] = index;
                    DropObjectRef(old);
                }
        }
        ListReplaceItem(indexTemplate, kIndex, index);
        return ListItems(indexTemplate)[kFilled];
    }
    TVexaObj *result;
    TVexaObj *copies = nullptr;
    {
        CFill fill(ListItems(indexTemplate)[kMarker], index);
        result = fill.Walk(ListItems(indexTemplate)[kTree]);
        if (!IsErrorObject(result))
            copies = fill.NewCopiesList();
        // The walk's references go when it ends; the result survives them.
        HoldObject(result);
    }
    UnholdObject(result);
    if (result && !IsErrorObject(result)) {
        ListReplaceItem(indexTemplate, kFilled, result);
        // Without the list of copies the next filling is made afresh.
        ListReplaceItem(indexTemplate, kCopies, copies);
        ListReplaceItem(indexTemplate, kIndex, index);
    } else if (copies) {
        ReleaseObject(copies);
    }
    return result;
}

} // namespace sequenceapp
