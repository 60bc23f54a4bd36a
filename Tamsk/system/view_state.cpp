// The state records of views: the default one (which view it is) and the
// catalogs' and menus' one (which row of the focused list was selected and
// the menu position). Records are little-endian byte blocks (std::malloc)
// that the caller frees.
#include "Tamsk/system/views.h"

#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/choose_box.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/message_box.h"

#include <cstdlib>

namespace {

using tamsk::TByteReader;
using tamsk::TByteWriter;

constexpr std::uint32_t kDefaultStateBytes = 8;

// The list whose row the record keeps: the focused choose box, or the one
// under a focused message box.
CChoose2 *FocusedList()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (auto *box = dynamic_cast<CMessageBox *>(focus))
        focus = box->Owner();
    return dynamic_cast<CChoose2 *>(focus);
}

void *NewRecord(std::uint32_t size)
{
    return std::calloc(1, size);
}

void WriteView(TByteWriter &out, const TAppViewEntry *entry)
{
    out.U32LE(static_cast<std::uint32_t>(entry ? entry->app : -1));
    out.U32LE(static_cast<std::uint32_t>(entry ? entry->view : 0));
}

} // namespace

void DefaultViewEvent(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    void *record = NewRecord(kDefaultStateBytes);
    *length = record ? kDefaultStateBytes : 0;
    *data = record;
    if (!record)
        return;
    TByteWriter out(record, kDefaultStateBytes);
    WriteView(out, entry);
}

void MenuViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    void *record = NewRecord(MenuViewStateBytes);
    *length = record ? MenuViewStateBytes : 0;
    *data = record;
    if (!record)
        return;
    TByteWriter out(record, MenuViewStateBytes);
    WriteView(out, entry);
    const CChoose2 *list = FocusedList();
    out.U32LE(static_cast<std::uint32_t>(list ? list->Selection() : kNoSelection));
    out.U32LE(g_system ? g_system->menuPosition : 0);
}

void MenuViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    if (!data || length < MenuViewStateBytes)
        return;
    TByteReader in(data, length);
    in.Skip(kDefaultStateBytes);
    const std::uint32_t row = in.U32LE();
    const std::uint32_t menuPosition = in.U32LE();
    if (CChoose2 *list = FocusedList(); list && row != static_cast<std::uint32_t>(kNoSelection))
        list->SetSelection(static_cast<int>(row));
    if (g_system)
        g_system->menuPosition = menuPosition;
}
