/*
 * Gets and sets the app's relations and its entry list as language variables. Each function finds
 * the owning app through the descriptor, and those for relations also take the row from it. Reads
 * go through GetData and writes through GetDataForWrite, but the values themselves are kept in the
 * heap beside the block. Bad input comes back as an error object.
 */
#include "Tamsk/apps/implicit/implicit_vars.h"

#include "Tamsk/apps/graphing/graphing_state_vars.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_refs.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstring>

namespace implicitapp {

namespace {

// The result can be null, so every caller tests it before touching the app's data.
CApp *OwnerApp(const TBuiltinDesc *desc) { return graphing::VariableOwner(desc, ImplicitApp); }

// Rows run from 0 to 9 in storage order, so row 0 is V1 and row 9 is V0. The range is checked by
// the callers, not here.
int Row(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }

// The entries as a table's list (borrowed: not freed here).
TNumViewRange EntriesRange(TImplicitHeap &heap)
{
    TNumViewRange range{};
    range.listCount = static_cast<std::int32_t>(heap.entryCount);
    range.listValues = heap.entries;
    return range;
}

} // namespace

TVexaObj *GetRelationVar(const TBuiltinDesc *desc, TVexaObj **, int argc)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    if (!app || row < 0 || row >= RelationCount || argc != 0)
        return ErrorObject(ErrInvalidInput);
    // The caller holds what it keeps of the stored definition.
    return graphing::DefinitionVar(HeapOf(app->GetData()).definitions[row], u"X", nullptr, 0);
}

TVexaObj *SetRelationVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    const int row = Row(desc);
    // User code run to test a reference may not change definitions.
    if (!app || !value || row < 0 || row >= RelationCount || ReferenceTestRunning())
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    return graphing::StoreRowDefinitionVar(state, HeapOf(state).definitions[row], row, value);
}

TVexaObj *GetEntriesVar(const TBuiltinDesc *desc, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    if (!app)
        return ErrorObject(ErrInvalidInput);
    TImplicitHeap &heap = HeapOf(app->GetData());
    // The range only points at the heap's list, so it must not outlive a change of the entries.
    const TNumViewRange range = EntriesRange(heap);
    return GetNumIndep(range, true);
}

TVexaObj *SetEntriesVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    CApp *app = OwnerApp(desc);
    if (!app || !value)
        return ErrorObject(ErrInvalidInput);
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // The value is first converted into a local range. When that fails, the error is returned and
    // the stored entries are untouched.
    TNumViewRange range{};
    if (TVexaObj *error = SetNumIndep(range, value, true))
        return error;
    TImplicitHeap &heap = HeapOf(state);
    // The old list has to go before its pointer is overwritten. The heap then owns the new list
    // and later releases it with std::free.
    heap.FreeEntries();
    heap.entries = range.listValues;
    heap.entryCount = static_cast<std::uint32_t>(range.listCount);
    // Keeps the block's count equal to the heap's, as ReadEntries does when a file is loaded.
    SetStateWord(state, OffsetEntryCount, heap.entryCount);
    return value;
}

} // namespace implicitapp
