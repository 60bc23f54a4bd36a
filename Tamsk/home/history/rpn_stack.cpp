/*
 * Runs RPN entries and the stack commands. A text is parsed into one item or a program of items,
 * taken in order: a call replaces its arguments on the levels with its result, and other items are
 * evaluated and pushed. This goes through CRpnLevels, so the same code serves the system's stack,
 * whose cached rows are kept in step, and a temporary local one; both leave the last arguments in
 * the system's rpnAns. Objects are reference counted, and one used across an evaluation is held
 * before it and dropped after.
 */
#include "Tamsk/home/history/rpn_stack.h"

#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_rows.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <vector>

namespace {

// The levels a command works on: the system's RPN stack or a local one.
class CRpnLevels {
public:
    virtual ~CRpnLevels() = default;
    // What the items are evaluated with.
    virtual std::uint32_t EvalFlags() const { return EvalFlagNoInteraction; }
    virtual int Count() const = 0;
    // Index 0 is level 1; no reference is given.
    virtual TVexaObj *At(int index) = 0;
    // The caller must know that there is a level: the local levels do not check.
    virtual void DropTop() = 0;
    // Takes a reference of its own.
    virtual void Push(TVexaObj *obj) = 0;
    // The last arguments, as a list that the levels take.
    virtual void SetLastArguments(TVexaObj *list) = 0;
};

class CSystemLevels : public CRpnLevels {
public:
    CSystemLevels(CSystem &system, CHomeRowCache *rows) : m_system(system), m_rows(rows) {}
    int Count() const override { return HomeEntryCount(m_system, HomeStoreRpn); }
    TVexaObj *At(int index) override { return HomeEntryObject(m_system, HomeStoreRpn, index); }
    void DropTop() override
    {
        // When no entry was deleted, the rows must not move either, or they would no longer match
        // the levels.
        if (!DeleteHomeEntry(m_system, HomeStoreRpn, 0))
            return;
        if (CHomeRowCache *rows = Rows())
            rows->RemoveRow(0);
    }
    void Push(TVexaObj *obj) override
    {
        // On an empty stack the counter stays at -1, so the first entry pushed gets serial 0.
        InitHomeSerial(m_system, HomeStoreRpn);
        const std::int32_t serial = ++m_system.rpnSerial;
        m_system.AddHistoryEntry(obj, SerialFlags(serial) | EntryIsResult, true);
        // The new entry takes index 0, so each cached row moves one place deeper.
        if (CHomeRowCache *rows = Rows())
            rows->ShiftRows(1);
    }
    void SetLastArguments(TVexaObj *list) override
    {
        // The new list is held before the old one is dropped, so that storing the same list again
        // cannot free it.
        HoldObject(list);
        DropObjectRef(m_system.rpnAns);
        m_system.rpnAns = list;
    }

protected:
    // The row cache kept in step with the stack, null: none.
    virtual CHomeRowCache *Rows() const { return m_rows; }

private:
    CSystem &m_system;
    CHomeRowCache *m_rows;
};

// The stack as the RPN Home's entry runs on it: what runs may talk to the
// user and show other views, so the rows kept in step are those of the view
// that shows the stack at each change.
class CHomeEntryLevels final : public CSystemLevels {
public:
    CHomeEntryLevels(CSystem &system, THomeRowsLookup shownRows) : CSystemLevels(system, nullptr), m_shownRows(shownRows)
    {
    }
    std::uint32_t EvalFlags() const override { return 0; }

protected:
    CHomeRowCache *Rows() const override { return m_shownRows ? m_shownRows() : nullptr; }

private:
    THomeRowsLookup m_shownRows;
};

// A stack of its own, holding one reference for each level until the destructor drops them.
class CLocalLevels : public CRpnLevels {
public:
    explicit CLocalLevels(CSystem &system) : m_system(system) {}
    ~CLocalLevels() override
    {
        for (TVexaObj *obj : m_levels)
            DropObjectRef(obj);
    }
    int Count() const override { return static_cast<int>(m_levels.size()); }
    // The newest level is at the back of the vector: of three levels, index 0 is m_levels[2]. The
    // index must be below Count().
    TVexaObj *At(int index) override { return m_levels[m_levels.size() - 1 - static_cast<std::size_t>(index)]; }
    void DropTop() override
    {
        DropObjectRef(m_levels.back());
        m_levels.pop_back();
    }
    void Push(TVexaObj *obj) override
    {
        HoldObject(obj);
        m_levels.push_back(obj);
    }
    void SetLastArguments(TVexaObj *list) override
    {
        HoldObject(list);
        DropObjectRef(m_system.rpnAns);
        m_system.rpnAns = list;
    }

private:
    CSystem &m_system;
    std::vector<TVexaObj *> m_levels;
};

void EvaluateAndPush(CRpnLevels &levels, TVexaObj *obj)
{
    HoldObject(obj);
    TVexaObj *result = EvalObjectFor(obj, levels.EvalFlags(), SystemEvalTimeLimit());
    // The result is held before Push and dropped after it, because the levels take a reference of
    // their own. An error result is pushed like any other, unlike in ApplyCommand.
    HoldObject(result);
    levels.Push(result);
    DropObjectRef(result);
    DropObjectRef(obj);
}

bool ApplyCommand(CRpnLevels &levels, TVexaObj *node)
{
    // Only a call with this flag takes its arguments from the levels. Any other call counts as
    // needing none: it is evaluated as it stands and its result pushed.
    const int n = (node->type & CallNoArgumentEvaluation) ? CallArgCount(node) : 0;
    if (levels.Count() < n) {
        ShowBadArgumentCount();
        return false;
    }
    HoldObject(node);
    TVexaObj **args = CallArgs(node);
    for (int k = 0; k < n; ++k) {
        // The deepest level becomes the first argument: for n = 2, args[0] is index 1 and args[1]
        // index 0, so 5, 3 and a subtraction give 5 - 3.
        TVexaObj *level = levels.At(n - 1 - k);
        HoldObject(level);
        DropObjectRef(args[k]);
        args[k] = level;
    }
    TVexaObj *result = EvalObjectFor(node, levels.EvalFlags(), SystemEvalTimeLimit());
    HoldObject(result);
    // The levels are dropped only after this test, so a failed command leaves its arguments on the
    // stack.
    if (IsErrorObject(result)) {
        ShowErrorObjectMessage(result);
        DropObjectRef(result);
        DropObjectRef(node);
        return false;
    }
    // A command without arguments keeps the earlier last arguments. The node still holds its own
    // references to the arguments while the levels are dropped.
    if (n > 0) {
        levels.SetLastArguments(NewListFromItems(args, n));
        for (int k = 0; k < n; ++k)
            levels.DropTop();
    }
    levels.Push(result);
    DropObjectRef(result);
    DropObjectRef(node);
    return true;
}

// Runs the items of a parsed RPN entry; false at the first failed command.
bool RunItems(CRpnLevels &levels, TVexaObj *parsed)
{
    // A text with a single item may be parsed to that item itself, without a program around it.
    const bool sequence = IsObjectOfType(parsed, ObjProgram);
    const int count = sequence ? ListCount(parsed) : 1;
    for (int i = 0; i < count; ++i) {
        TVexaObj *item = sequence ? ListItems(parsed)[i] : parsed;
        if (IsObjectOfType(item, ObjCall)) {
            // What earlier items did to the levels stays when a later command fails.
            if (!ApplyCommand(levels, item))
                return false;
        } else {
            EvaluateAndPush(levels, item);
        }
    }
    return true;
}

// Parses text as RPN entry and runs its items on the system's stack.
bool RunEntry(CSystem &system, const char16_t *text, int *errorPosition, CSystemLevels &levels)
{
    TVexaObj *parsed = ParseRpnEntry(text, errorPosition);
    if (!parsed)
        return false;
    InitHomeSerial(system, HomeStoreRpn);
    HoldObject(parsed);
    const bool ok = RunItems(levels, parsed);
    DropObjectRef(parsed);
    return ok;
}

// Rows 0..n of the cache hold other levels now: they are measured again.
void ForgetRows(CHomeRowCache *rows, int n)
{
    if (!rows)
        return;
    // A roll moves only the levels 0 to n, so the rows below them stay valid. The cache owns each
    // text, which is freed before the row is reset.
    for (int i = 0; i <= n && i < HistoryCapacity; ++i) {
        std::free((*rows)[i].text);
        (*rows)[i] = THomeRow{};
    }
}

bool CheckLevel(const CSystem &system, int n)
{
    // This also turns away -1, the index of no selection.
    if (n >= 0 && n < HomeEntryCount(system, HomeStoreRpn))
        return true;
    ShowBadArgumentCount();
    return false;
}

// Moves the object and flag word at index from to index to, shifting those between.
void MoveLevel(CSystem &system, int from, int to)
{
    // Only pointers and flag words move, so no reference count changes. From 2 to 0, the levels A,
    // B, C become C, A, B: C is saved, B and A each move one deeper, and C is put on top.
    TVexaObj **slots = system.rpnStack;
    std::uint32_t *flags = system.settings.rpnFlags;
    TVexaObj *obj = slots[from];
    const std::uint32_t word = flags[from];
    const int step = from < to ? 1 : -1;
    for (int i = from; i != to; i += step) {
        slots[i] = slots[i + step];
        flags[i] = flags[i + step];
    }
    slots[to] = obj;
    flags[to] = word;
}

} // namespace

void RpnEvaluateAndPush(CSystem &system, TVexaObj *obj, CHomeRowCache *rows)
{
    CSystemLevels levels(system, rows);
    EvaluateAndPush(levels, obj);
}

TVexaObj *ParseRpnEntry(const char16_t *text, int *errorPosition)
{
    const char16_t *source = text ? text : u"";
    const char16_t *errorAt = nullptr;
    TVexaObj *parsed = ParseText(source, &errorAt, nullptr, nullptr, nullptr, true);
    if (!IsErrorObject(parsed))
        return parsed;
    // The position counts UTF-16 units from the start of the text, and is 0 when the parser gives
    // no usable place.
    if (errorPosition)
        *errorPosition = errorAt && errorAt >= source ? static_cast<int>(errorAt - source) : 0;
    ShowErrorObjectMessage(parsed);
    ReleaseObject(parsed);
    return nullptr;
}

bool EvaluateRpnText(CSystem &system, const char16_t *text, int *errorPosition, CHomeRowCache *rows)
{
    // The row cache is fixed for the whole run and the evaluation has no interaction, unlike in
    // EvaluateRpnHomeEntry.
    CSystemLevels levels(system, rows);
    return RunEntry(system, text, errorPosition, levels);
}

bool EvaluateRpnHomeEntry(CSystem &system, const char16_t *text, int *errorPosition, THomeRowsLookup shownRows)
{
    CHomeEntryLevels levels(system, shownRows);
    return RunEntry(system, text, errorPosition, levels);
}

TVexaObj *EvaluateRpnTextLocally(CSystem &system, const char16_t *text, int *errorPosition)
{
    TVexaObj *parsed = ParseRpnEntry(text, errorPosition);
    if (!parsed)
        return nullptr;
    HoldObject(parsed);
    TVexaObj *top = nullptr;
    {
        CLocalLevels levels(system);
        // The top is copied inside this block, because the levels drop their references at its
        // end. The answer stays null when a command fails or no level is left.
        if (RunItems(levels, parsed) && levels.Count() > 0)
            top = CopyObject(levels.At(0));
    }
    DropObjectRef(parsed);
    return top;
}

TVexaObj *EvaluateRPNEntryText(Cwindow *window)
{
    const bool rpn = UiServices().rpnEntry ? UiServices().rpnEntry()
                                           : g_system && g_system->settings.EntryMode() == 2;
    if (!rpn || !g_system)
        return nullptr;
    // Set before the evaluation, so the window carries the flag even when the text gives no value
    // and null is returned.
    if (window)
        window->flags |= WindowRpnTextTaken;
    CCommandLine &line = g_system->commandLine;
    // Stays -1 unless the parser reports an error, so a command that fails while running does not
    // move the cursor.
    int errorPosition = -1;
    TVexaObj *top = EvaluateRpnTextLocally(*g_system, line.Text(), &errorPosition);
    if (errorPosition >= 0)
        line.SetCursor(errorPosition);
    return top;
}

bool RpnRollUp(CSystem &system, int n, CHomeRowCache *rows)
{
    if (!CheckLevel(system, n))
        return false;
    MoveLevel(system, n, 0);
    ForgetRows(rows, n);
    return true;
}

bool RpnRollDown(CSystem &system, int n, CHomeRowCache *rows)
{
    if (!CheckLevel(system, n))
        return false;
    MoveLevel(system, 0, n);
    ForgetRows(rows, n);
    return true;
}

bool RpnPick(CSystem &system, int n, CHomeRowCache *rows)
{
    if (!CheckLevel(system, n))
        return false;
    TVexaObj *copy = CopyObject(HomeEntryObject(system, HomeStoreRpn, n));
    HoldObject(copy);
    CSystemLevels(system, rows).Push(copy);
    DropObjectRef(copy);
    return true;
}

bool RpnDupN(CSystem &system, int n, CHomeRowCache *rows)
{
    if (!CheckLevel(system, n))
        return false;
    // The index stays n because each pick pushes the levels one deeper. With A, B and n = 1 the
    // first pick gives B, A, B and the second A, B, A, B.
    for (int k = 0; k <= n; ++k)
        RpnPick(system, n, rows);
    return true;
}

bool RpnDropN(CSystem &system, int n, CHomeRowCache *rows, int *select)
{
    if (!CheckLevel(system, n))
        return false;
    CSystemLevels levels(system, rows);
    for (int k = 0; k <= n; ++k)
        levels.DropTop();
    // The same index stays selected where it still exists, else the deepest level; an emptied
    // stack gives -1.
    if (select)
        *select = std::min(n, HomeEntryCount(system, HomeStoreRpn) - 1);
    return true;
}

bool RpnToList(CSystem &system, int n, CHomeRowCache *rows)
{
    if (!CheckLevel(system, n))
        return false;
    std::vector<TVexaObj *> items;
    // The deepest level comes first, so level 1 becomes the last item of the list.
    for (int k = n; k >= 0; --k)
        items.push_back(HomeEntryObject(system, HomeStoreRpn, k));
    TVexaObj *list = NewListFromItems(items.data(), n + 1);
    HoldObject(list);
    CSystemLevels levels(system, rows);
    // If the list could not be made, the levels stay and the error object goes through the push
    // below instead.
    if (!IsErrorObject(list))
        for (int k = 0; k <= n; ++k)
            levels.DropTop();
    EvaluateAndPush(levels, list);
    DropObjectRef(list);
    return true;
}

bool RpnPushLastArguments(CSystem &system, CHomeRowCache *rows)
{
    TVexaObj *last = system.rpnAns;
    // Without a list of last arguments nothing is pushed and no message is shown.
    if (!IsObjectOfType(last, ObjList))
        return false;
    HoldObject(last);
    CSystemLevels levels(system, rows);
    // The items are pushed in list order, so the last one ends on level 1, where it was before the
    // command took it.
    for (int i = 0; i < ListCount(last); ++i) {
        TVexaObj *copy = CopyObject(ListItems(last)[i]);
        HoldObject(copy);
        levels.Push(copy);
        DropObjectRef(copy);
    }
    DropObjectRef(last);
    return true;
}
