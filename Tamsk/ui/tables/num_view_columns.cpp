// CNumView: the numeric view whose function columns come from a column set
// loaded with the app's curves.
#include "Tamsk/ui/tables/num_view.h"

// Backs the numeric view's function columns with a column set that the view creates and deletes
// itself. A load hands the set the view's column letter and a bit mask of columns. Header, name
// and value queries then go to the set with a zero-based index, which is checked against its
// column count first.
CNumView::CNumView(const TLayout &layout, TNumViewRange *model, const char16_t *letter, std::uint32_t title,
                   std::uint32_t viewFlags)
    : ABCNumView(layout, model, letter, title, viewFlags), columns(NewNumColumnSet())
{
    InstallMenu();
}

CNumView::~CNumView()
{
    delete columns;
    columns = nullptr;
}

bool CNumView::LoadColumns(int n)
{
    if (n <= 0)
        return LoadColumnMask(nullptr, 0);
    // With n = 3 the mask is binary 111. Shifting a 32-bit value by 32 or more is undefined, so
    // such counts take the full mask.
    return LoadColumnMask(nullptr, n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1);
}

bool CNumView::LoadColumnMask(const void *callbacks, std::uint32_t mask)
{
    flags |= kFlagNeedsRepaint;
    return columns && columns->LoadFrom(callbacks, columnLetter, mask);
}

int CNumView::GetFunctionColumnCount() { return columns ? columns->ColumnCount() : 0; }

void CNumView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    if (buffer && room > 0)
        buffer[0] = 0;
    if (columns && i >= 0 && i < columns->ColumnCount())
        columns->HeaderText(i, buffer, room);
}

void CNumView::GetColumnName(int i, char16_t *buffer, int room)
{
    if (buffer && room > 0)
        buffer[0] = 0;
    if (columns && i >= 0 && i < columns->ColumnCount())
        columns->NameText(i, buffer, room);
}

TBcdReal CNumView::GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context)
{
    // Stored ahead of the index check, so it holds x even when the result is undefined.
    independent = x;
    if (!columns || i < 0 || i >= columns->ColumnCount())
        return RealUndefined;
    return columns->Evaluate(i, x, context);
}
