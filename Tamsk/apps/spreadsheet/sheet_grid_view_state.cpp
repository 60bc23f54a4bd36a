// What the grid view hands to the system and takes back around it: the
// state record that keeps an unfinished entry-line edit across a view
// switch, and the clipboard popup's paste of a block of cells.
#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/home/menus/clipboard_popup.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace spreadsheet {

namespace {

// The record: the view's app number and index, the line's cursor, and the
// number of text units that follow (0: no edit was open).
constexpr std::uint32_t kStateHeadBytes = 16;
// A kept text is at most this long.
constexpr std::uint32_t kMaxStateUnits = 0x10000;

} // namespace

void GridViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    *length = 0;
    *data = nullptr;
    CSpreadsheet *view = CurrentGridView();
    CCommandLine *line = SystemCommandLine();
    std::u16string text;
    int cursor = 0;
    if (view && line && view->Editing()) {
        const char16_t *shown = line->Text();
        text = shown ? shown : u"";
        if (text.size() > kMaxStateUnits)
            text.resize(kMaxStateUnits);
        cursor = line->GetCursor();
    }
    const std::uint32_t size = kStateHeadBytes + 2 * static_cast<std::uint32_t>(text.size());
    void *record = std::calloc(1, size);
    if (!record)
        return;
    tamsk::TByteWriter out(record, size);
    out.U32LE(static_cast<std::uint32_t>(entry ? entry->app : -1));
    out.U32LE(static_cast<std::uint32_t>(entry ? entry->view : 0));
    out.U32LE(static_cast<std::uint32_t>(cursor));
    out.U32LE(static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text)
        out.U16LE(c);
    *length = size;
    *data = record;
}

void GridViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CSpreadsheet *view = CurrentGridView();
    if (!view || !data || length < kStateHeadBytes || !g_desktop || g_desktop->Focus() != view)
        return;
    tamsk::TByteReader in(data, length);
    in.U32LE();
    in.U32LE();
    const std::uint32_t cursor = in.U32LE();
    const std::uint32_t units = in.U32LE();
    if (units == 0 || units > kMaxStateUnits || units > (length - kStateHeadBytes) / 2)
        return;
    std::u16string text;
    for (std::uint32_t i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(in.U16LE()));
    // Typed back into the view, the text opens the entry line again.
    TEvent event;
    event.type = kEventText;
    event.text = text.c_str();
    view->OnText(&event);
    if (CCommandLine *line = SystemCommandLine(); line && view->Editing())
        line->SetCursor(static_cast<int>(std::min<std::uint32_t>(cursor, units)));
}

bool AcceptClipboardBlock(Cwindow *window, const TClipboardRecord &record)
{
    auto *view = dynamic_cast<CSpreadsheet *>(window);
    std::vector<std::uint8_t> block;
    if (!view || !BlockFromClipboardRecord(&record, block))
        return false;
    // The paste choice of the default mode: the block's values.
    const TSheetChoice paste{0, nullptr};
    return view->InsertChoice(&paste);
}

void InstallGridViewHooks(TAppViewEntry &entry)
{
    entry.getState = GridViewGetState;
    entry.setState = GridViewSetState;
    clipboardPopup::AddClipboardAcceptor(AcceptClipboardBlock);
}

} // namespace spreadsheet
