/*
 * Reads and writes the per-row words in a graphing block's head and keeps the definitions' printed
 * texts current. Without an app or with a row out of range, getters answer 0 and setters do
 * nothing. The checked word carries the row bits at the bottom and the number format key in its
 * top byte, so each writer must preserve the other's part. The toggle and store helpers take
 * callbacks, which leaves the app to decide how a row is checked or cleared.
 */
#include "Tamsk/apps/graphing/graphing_head_rows.h"

#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"

namespace graphing {

namespace {

// The row is tested before the app is looked up, which also keeps the later bit shift and colour
// offset within the head.
CApp *AppOfRow(const THeadRows &rows, int row) { return row >= 0 && row < rows.rows ? rows.app() : nullptr; }

std::uint32_t ColourOffset(int row) { return OffsetColours + 4 * static_cast<std::uint32_t>(row); }

} // namespace

CApp *AppByNumber(int number, const char16_t *name)
{
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == number)
        return g_system->currentApp;
    return g_system->FindApp(name);
}

std::uint32_t HeadCheckedRows(const THeadRows &rows)
{
    CApp *app = rows.app();
    return app ? StateWord(static_cast<const std::uint8_t *>(app->GetData()), OffsetChecked) & CheckedRowsMask : 0;
}

void SetHeadRowChecked(const THeadRows &rows, int row, bool on)
{
    CApp *app = AppOfRow(rows, row);
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // Only one bit changes, so the format key in the same word survives: row 2 sets or clears bit
    // 2, value 4.
    const std::uint32_t word = StateWord(state, OffsetChecked);
    const std::uint32_t bit = 1u << row;
    SetStateWord(state, OffsetChecked, on ? (word | bit) : (word & ~bit));
}

std::uint32_t HeadRowColour(const THeadRows &rows, int row)
{
    CApp *app = AppOfRow(rows, row);
    return app ? StateWord(static_cast<const std::uint8_t *>(app->GetData()), ColourOffset(row)) & 0xFFFFFF : 0;
}

void SetHeadRowColour(const THeadRows &rows, int row, std::uint32_t colour)
{
    if (CApp *app = AppOfRow(rows, row))
        SetStateWord(static_cast<std::uint8_t *>(app->GetDataForWrite()), ColourOffset(row), colour & 0xFFFFFF);
}

int RefreshHeadTexts(std::uint8_t *state, TExprDef *definitions, int count)
{
    // Just the low 8 bits of the key fit the top byte, so the comparison uses those alone.
    const std::uint32_t key = static_cast<std::uint32_t>(GetNumberFormatKey()) & 0xFF;
    const std::uint32_t checked = StateWord(state, OffsetChecked);
    if ((checked >> FormatKeyShift) == key)
        return 0;
    int printed = 0;
    // Slots without an object are neither printed nor counted.
    for (int i = 0; i < count; ++i)
        if (definitions[i].Object())
            definitions[i].RefreshText(false), ++printed;
    SetStateWord(state, OffsetChecked, (checked & 0x00FFFFFFu) | (key << FormatKeyShift));
    SetStateWord(state, OffsetOwnFormat, 0);
    return printed;
}

const char16_t *DefinitionDisplayText(TExprDef &slot, int *printed)
{
    if (!slot.Text() && slot.Object()) {
        slot.RefreshText(false);
        if (printed)
            ++*printed;
    }
    return slot.Text() ? slot.Text() : u"";
}

// Each channel keeps its top five bits and red moves to the high end: 0xFF8040 has red 0x40, green
// 0x80, blue 0xFF, giving 8, 16, 31 and the pixel 0x221F.
std::uint16_t RowColourPixel(std::uint32_t colour)
{
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Unchecking never consults mayCheck, so a row that has become incomplete can still be cleared.
void ToggleChecked(int row, std::uint32_t checkedRows, void (*setChecked)(int row, bool on),
                   bool (*mayCheck)(int row))
{
    if ((checkedRows >> row) & 1)
        setChecked(row, false);
    else if (mayCheck(row))
        setChecked(row, true);
}

bool StoreRowObject(TExprDef *slot, int row, TVexaObj *object, void (*clear)(int row),
                    void (*setChecked)(int row, bool on))
{
    // A missing slot fails even for a null object, so clear runs only for a row that has a slot.
    if (!slot)
        return false;
    if (!object) {
        clear(row);
        return true;
    }
    // A refusal returns before setChecked, leaving the row's check as it was.
    if (!slot->TrySetObject(object))
        return false;
    setChecked(row, slot->Object() != nullptr);
    return true;
}

} // namespace graphing
