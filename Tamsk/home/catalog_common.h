// What the full-screen catalogs share: the live check, opening, closing and
// refreshing of a catalog's box; a row of a name and a size; the keys that
// delete; the More list (Save As, Rename, Sort, Delete, Clear) and the Sort
// list of the note and program catalogs; the checks before a new item; and
// an editor's state record.
#pragma once

#include "Tamsk/ui/lists/choose_box.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Cwindow;
struct TAppViewEntry;
struct TEvent;
struct TMenuDef;

namespace catalog {

// A catalog's box and the serial it had when it opened.
struct TCatalogBox {
    CChoose2 *box = nullptr;
    std::uint64_t serial = 0;
};
bool IsLive(const TCatalogBox &catalog);
// Opens the full-screen box over the desktop at row with the key hook and
// the soft menu; the box, or null (catalog.box null) when it could not open.
CChoose2 *OpenCatalogBox(TCatalogBox &catalog, const TChooseItem &items, CChoose2::TCallback chosen, int row,
                         Cwindow::TEventHook keyHook, const TMenuDef &menu);
// Closes a name form or a list over the live box, then the box. The caller
// clears its record.
void CloseCatalogBox(const TCatalogBox &catalog);
// The live box shows its rows again: the selected row stays, kept within
// the rows.
void RelayoutCatalogBox(const TCatalogBox &catalog, int rows);
// The box and the soft menu are painted again.
void RepaintCatalog(const TCatalogBox &catalog);

// The entry standing for every row of a list of plain texts.
TChooseItem TextEntryItem(TChooseTextFn text);
// A list of count rows, each the entry item gives.
TChooseItem ChoiceList(TChooseCountFn count, TChooseItemFn item);
// A catalog's list: its title and help topic, count rows, each the entry
// item gives.
TChooseItem CatalogList(std::uint32_t titleId, int helpTopic, TChooseCountFn count, TChooseItemFn item);

// The choose event of a catalog's row: the soft keys follow the selection;
// true when the row was chosen.
bool RowChosen(int code);

// The delete keys of a catalog: Backspace (also shifted) deletes the
// selected row, Shift+Esc every row.
enum TDeleteKey : int { kNoDeleteKey, kDeleteOneKey, kDeleteAllKey };
TDeleteKey DeleteKeyOf(TEvent *event, bool before);

// A row of a name (null for a row without one), an optional mark after the
// name, and a size in kilobytes at the right.
void PaintSizedRow(Cwindow *window, int x, int y, int width, int height, int drawFlags, int row,
                   const char16_t *name, const char16_t *mark, std::uint32_t size);

// The More list's rows and actions, and the Sort choice, of a catalog.
enum TMoreRow : int { kMoreSave, kMoreRename, kMoreSort, kMoreDelete, kMoreClear };
struct TMoreActions {
    std::vector<int> (*rows)();
    void (*save)();
    void (*rename)();
    void (*deleteOne)();
    void (*deleteAll)();
    bool (*alphabetical)();
    void (*setSort)(bool alphabetical);
};
// Opens the More list from its soft key.
void OpenMoreList(const TMoreActions &actions);

// Edits are refused (the forbidden flash) while the exam bit forbids them;
// true when they are allowed.
bool MayEdit(int examEdits);
// A new item or a copy of bytes is refused as an edit, and (a message)
// when the free memory is no more than bytes; true when it may be made.
bool MayCreate(int examEdits, std::uint32_t noMemoryId, std::int64_t bytes = 0);

// The view entry of a note or program screen (exam bit 9).
TAppViewEntry ScreenViewEntry(void (*enter)(const TAppViewEntry *), void (*leave)(const TAppViewEntry *),
                              void (*getState)(const TAppViewEntry *, std::uint32_t *, void **),
                              void (*setState)(const TAppViewEntry *, std::uint32_t, const void *), int helpTopic);

// An editor's state: the record with its first two values set to -1 and
// the view; the default state when there is no record.
void GiveEditorState(const TAppViewEntry *entry, std::uint32_t *length, void **data, std::uint8_t *record,
                     std::size_t size, int view);

} // namespace catalog
