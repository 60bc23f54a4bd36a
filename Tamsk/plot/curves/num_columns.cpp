/*
 * Maps the table's column numbers onto a loaded curve set, so LoadFrom has to succeed before a
 * column has a name or a value. The text calls turn a column into a curve index and a half and ask
 * the app's ops for the words. Evaluate hands x to the set and runs the column's slot in a plot
 * context, which stays in the caller's TNumEvalContext from one cell to the next.
 */
#include "Tamsk/plot/curves/num_columns.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/lazy_context.h"

#include <new>

namespace {

// Installed as the context's close call. The cast gives delete the real type, so the destructor
// runs and clears an opened interpreter context.
void CloseLazy(TNumEvalContext &context)
{
    delete static_cast<TLazyEvalContext *>(context.handle);
}

// An empty text in a buffer of room units (room counts the terminator).
bool StartText(char16_t *buffer, int room)
{
    if (!buffer || room <= 0)
        return false;
    buffer[0] = 0;
    return true;
}

} // namespace

bool TCurveColumnSet::LoadFrom(const void *callbacks, char16_t variable, std::uint32_t mask)
{
    const char16_t name[2] = {variable ? variable : u'X', 0};
    TObjRef var;
    var.FromText(name);
    return m_set.LoadFrom(static_cast<const TCurveSetOps *>(callbacks), var, mask);
}

int TCurveColumnSet::CurveOfColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return -1;
    // With pairs, columns 4 and 5 both give index 2; HalfOfColumn tells them apart by the low bit.
    return m_set.CurveIndex(Pairs() ? column >> 1 : column);
}

void TCurveColumnSet::HeaderText(int column, char16_t *buffer, int room) const
{
    // StartText runs first, so a column out of range still leaves an empty text in the buffer.
    if (!StartText(buffer, room) || column < 0 || column >= ColumnCount() || room < 2)
        return;
    TTextBuilder out(buffer, room - 1);
    m_set.ops->curveName(CurveOfColumn(column), HalfOfColumn(column), out);
}

void TCurveColumnSet::NameText(int column, char16_t *buffer, int room) const
{
    if (!StartText(buffer, room) || column < 0 || column >= ColumnCount() || room < 2)
        return;
    TTextBuilder out(buffer, room - 1);
    m_set.ops->curveName(CurveOfColumn(column), HalfOfColumn(column), out);
    const char16_t *definition = m_set.ops->definitionText(CurveOfColumn(column), HalfOfColumn(column));
    if (definition && *definition) {
        out.AppendText(u"=");
        out.AppendText(definition);
    }
}

TBcdReal TCurveColumnSet::Evaluate(int column, const TBcdReal &x, TNumEvalContext &context)
{
    if (context.failed)
        return RealZero;
    if (column < 0 || column >= ColumnCount())
        return RealUndefined;
    if (!context.handle) {
        context.handle = new (std::nothrow) TLazyEvalContext;
        if (!context.handle) {
            context.failed = true;
            return RealUndefined;
        }
        context.close = CloseLazy;
    }
    TLazyEvalContext &lazy = *static_cast<TLazyEvalContext *>(context.handle);
    m_set.SetFirstValue(x);
    const TBcdReal value = EvalToReal(m_set.Slot(column), lazy);
    // An undefined value, whatever its cause, fails the numeric context: later calls with it
    // answer zero without evaluating.
    if (value.kind == KindUndefined)
        context.failed = true;
    return value;
}

TNumColumnSet *NewCurveColumnSet() { return new (std::nothrow) TCurveColumnSet; }
