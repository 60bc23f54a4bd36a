// The state records of views: the default one (which view it is), the
// catalogs' and menus' one (which row of the focused list was selected and
// the menu position), the expression lists' one, and the input blocks of
// forms, numeric views and column editors (view_input_state.h). Records are
// little-endian byte blocks (std::malloc) that the caller frees. The system
// keeps the record of every view it leaves until the view shows again.
#include "Tamsk/system/views_keys/views.h"

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// One record per view left: system views by index, an app's views by the
// app instance's name and the view index.
struct TViewStates {
    struct TRecord {
        std::u16string app;
        std::int32_t appNumber;
        std::int32_t view;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<TRecord> records;
};

namespace {

using tamsk::TByteReader;
using tamsk::TByteWriter;

constexpr std::uint32_t kDefaultStateBytes = 8;

// The list whose row the record keeps: the focused choose box, or the one
// under a focused message box.
CChoose2 *FocusedChooseList()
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

// Expression-list record: the view words, row, cell, scroll, entry cursor,
// editing mark and the number of text units that follow.
constexpr std::uint32_t kListStateBytes = 32;
// An entry-line text kept with a list is at most this long.
constexpr std::uint32_t kMaxListStateUnits = 0x10000;

CEQList *FocusedExpressionList()
{
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    for (int guard = 0; focus && guard < 16; ++guard) {
        if (auto *list = dynamic_cast<CEQList *>(focus))
            return list;
        focus = focus->previousFocus;
    }
    return nullptr;
}

// The key of a view in the store: the current app's name for an app's view.
std::u16string AppKey(const CSystem &system, const TAppViewEntry *entry)
{
    if (entry->app < 0 || !system.currentApp)
        return {};
    return system.currentApp->Name();
}

TViewStates::TRecord *FindRecord(const CSystem &system, const TAppViewEntry *entry)
{
    if (!system.viewStates || !entry)
        return nullptr;
    const std::u16string app = AppKey(system, entry);
    for (TViewStates::TRecord &record : system.viewStates->records)
        if (record.appNumber == entry->app && record.view == entry->view && record.app == app)
            return &record;
    return nullptr;
}

// Whether the system keeps the record of the view when it is left: an app's
// view while an app runs, or a system view whose record is its form's input
// (its setter applies a form's input block).
bool KeepsViewState(const CSystem &system, const TAppViewEntry *entry)
{
    if (!entry)
        return false;
    if (entry->app >= 0)
        return system.currentApp != nullptr;
    return entry->setState == FormViewSetState;
}

using TInputCapture = bool (*)(const std::int32_t *viewWords, std::uint32_t &length, TViewInputState *&block);

// The input block a capture takes of the focused view as the record; null,
// and the default record given instead, when the focus shows none of the
// views a block keeps (or memory ran out).
TViewInputState *CaptureInputRecord(const TAppViewEntry *entry, TInputCapture capture, std::uint32_t *length,
                                    void **data)
{
    const std::int32_t words[2] = {entry ? entry->app : -1, entry ? entry->view : 0};
    std::uint32_t size = 0;
    TViewInputState *block = nullptr;
    if (capture(words, size, block) && block && block->kind != kViewInputNone) {
        *length = size;
        *data = block;
        return block;
    }
    std::free(block);
    DefaultViewEvent(entry, length, data);
    return nullptr;
}

// A record handed to a setter, copied into memory of its own so that the
// block's fields are read where they are aligned. Block() is null for a
// record that is no input block (the default record, a damaged one).
class TInputRecord {
public:
    TInputRecord(const void *data, std::uint32_t length) : m_length(length)
    {
        if (data && length >= sizeof(TViewInputState) && (m_memory = std::malloc(length)))
            std::memcpy(m_memory, data, length);
    }
    ~TInputRecord() { std::free(m_memory); }
    TInputRecord(const TInputRecord &) = delete;
    TInputRecord &operator=(const TInputRecord &) = delete;

    const TViewInputState *Block() const
    {
        const auto *block = static_cast<const TViewInputState *>(m_memory);
        return IsViewInputBlock(block, m_length) ? block : nullptr;
    }
    std::uint32_t Length() const { return m_length; }

private:
    void *m_memory = nullptr;
    std::uint32_t m_length;
};

} // namespace

void UseDefaultStateGetters(TAppViewEntry *views, int count)
{
    for (int v = 0; v < count; ++v)
        if (views[v].enter && !views[v].getState)
            views[v].getState = DefaultViewEvent;
}

// An app's views come back as they were left, and so do the system's own
// forms (the Home and CAS Settings: their page, field and half-typed value);
// the other system views (the catalogs, the App Library) open on what is
// current each time.
void KeepViewState(CSystem &system, const TAppViewEntry *entry)
{
    if (!KeepsViewState(system, entry) || !entry->getState)
        return;
    std::uint32_t length = 0;
    void *data = nullptr;
    entry->getState(entry, &length, &data);
    if (!system.viewStates)
        system.viewStates = std::make_shared<TViewStates>();
    TViewStates::TRecord *record = FindRecord(system, entry);
    if (!record) {
        system.viewStates->records.push_back({AppKey(system, entry), entry->app, entry->view, {}});
        record = &system.viewStates->records.back();
    }
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    record->bytes.assign(bytes, bytes + (data ? length : 0));
    std::free(data);
}

void GiveBackViewState(CSystem &system, const TAppViewEntry *entry)
{
    if (!KeepsViewState(system, entry) || !entry->setState)
        return;
    const TViewStates::TRecord *record = FindRecord(system, entry);
    if (!record || record->bytes.empty())
        return;
    // The setter may leave the view; the record is copied first.
    const std::vector<std::uint8_t> bytes = record->bytes;
    entry->setState(entry, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void ListViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CEQList *list = FocusedExpressionList();
    if (!list) {
        DefaultViewEvent(entry, length, data);
        return;
    }
    TEQListViewState state;
    list->SaveViewState(state);
    const std::uint32_t units =
        state.editing && state.text ? std::min<std::uint32_t>(static_cast<std::uint32_t>(state.textUnits), kMaxListStateUnits) : 0;
    const std::uint32_t size = kListStateBytes + 2 * units;
    void *record = NewRecord(size);
    *length = record ? size : 0;
    *data = record;
    if (record) {
        TByteWriter out(record, size);
        WriteView(out, entry);
        out.U32LE(static_cast<std::uint32_t>(state.row));
        out.U32LE(static_cast<std::uint32_t>(state.cell));
        out.U32LE(static_cast<std::uint32_t>(state.scroll));
        out.U32LE(static_cast<std::uint32_t>(state.cursor));
        out.U32LE(units ? 1u : 0u);
        out.U32LE(units);
        for (std::uint32_t i = 0; i + 1 < units; ++i)
            out.U16LE(state.text[i]);
        if (units)
            out.U16LE(0);
    }
    std::free(state.text);
}

void ListViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    CEQList *list = FocusedExpressionList();
    if (!list || !data || length < kListStateBytes)
        return;
    TByteReader in(data, length);
    in.Skip(kDefaultStateBytes);
    TEQListViewState state;
    state.row = in.I32LE();
    state.cell = in.I32LE();
    state.scroll = in.I32LE();
    state.cursor = in.I32LE();
    const bool editing = in.U32LE() != 0;
    const std::uint32_t units = in.U32LE();
    std::u16string text;
    if (editing && units > 0 && units <= (length - kListStateBytes) / 2) {
        for (std::uint32_t i = 0; i + 1 < units; ++i)
            text.push_back(static_cast<char16_t>(in.U16LE()));
        state.editing = true;
        state.textUnits = static_cast<std::int32_t>(units);
        state.text = text.data();
    }
    list->RestoreViewState(state);
    state.text = nullptr;   // the list only read it
}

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
    const CChoose2 *list = FocusedChooseList();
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
    if (CChoose2 *list = FocusedChooseList(); list && row != static_cast<std::uint32_t>(kNoSelection))
        list->SetSelection(static_cast<int>(row));
    if (g_system)
        g_system->menuPosition = menuPosition;
}

void FormViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CaptureInputRecord(entry, CaptureFormInputState, length, data);
}

void FormViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    const TInputRecord record(data, length);
    if (const TViewInputState *block = record.Block())
        ApplyFormInputState(block, record.Length());
}

void EditorViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CaptureInputRecord(entry, CaptureEditorState, length, data);
}

void EditorViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    const TInputRecord record(data, length);
    const TViewInputState *block = record.Block();
    if (!block)
        return;
    bool editing = false;
    Cwindow *editor = InputStateView(editing);
    ApplyEditorState(editor, block, record.Length(), nullptr);
}

void CaptureViewState(const TAppViewEntry *entry, std::uint32_t *length, void **data, bool rebuild, bool reopen)
{
    if (ViewHooks().closeHelp)
        ViewHooks().closeHelp();
    TViewInputState *block = CaptureInputRecord(entry, CaptureEditorState, length, data);
    if (!block)
        return;
    block->rebuild = rebuild && block->kind == kViewInputNumView ? 1 : 0;
    block->reopen = reopen && block->kind == kViewInputForm ? 1 : 0;
}

void RestoreViewState(const TAppViewEntry *, std::uint32_t length, const void *data, void (*rebuild)(),
                      void (*reopen)())
{
    const TInputRecord record(data, length);
    const TViewInputState *block = record.Block();
    if (!block)
        return;
    const bool form = block->kind == kViewInputForm;
    // A form of the column editor's is opened again by the editor; any
    // other form is the one the view has just opened.
    if (form && block->reopener == kReopenNone) {
        ApplyFormInputState(block, record.Length());
    } else {
        bool editing = false;
        Cwindow *view = InputStateView(editing);
        ApplyEditorState(view, block, record.Length(), block->rebuild ? rebuild : nullptr);
    }
    if (form && block->reopen && reopen)
        reopen();
}
