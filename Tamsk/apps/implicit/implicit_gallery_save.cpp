/*
 * Replaces an app's plot state with a gallery entry, either directly or after saving the current
 * app under a new name. The state is first set to defaults, then the window and flags are written,
 * and the relation walk fills one definition slot after another with its colour.
 */
#include "Tamsk/apps/implicit/implicit_gallery_save.h"

#include "Tamsk/apps/implicit/implicit_gallery_entries.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstring>

namespace implicitapp {

bool LoadGalleryEntry(CApp *app, int entry)
{
    TGalleryHeader header;
    // The header is parsed before the state is touched, so a damaged entry leaves the app as it
    // was.
    if (!app || !ParseGalleryHeader(GalleryEntryText(entry), &header))
        return false;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    ResetHeap(app);
    std::memcpy(state, DefaultState(), SavedBytes);
    TBcdReal window[4];
    GalleryWindow(header, GalleryAppWidth, GalleryAppHeight, window);
    for (int i = 0; i < 4; ++i)
        SetStateReal(state, OffsetXmin + 16 * std::uint32_t(i), window[i]);
    SetStateWord(state, OffsetFlags, header.flags);
    TImplicitHeap &heap = HeapOf(state);
    std::uint32_t checked = 0;
    // The walk passes the number of copies already placed as slot, so slots fill without gaps. Two
    // accepted relations leave checked at binary 11.
    auto load = [&](const TObjRef &relation, const TGalleryRecord &record, int slot) {
        // A refused object answers the static error and stays the caller's.
        if (heap.definitions[slot].SetObject(relation.Get()))
            return false;
        SetStateWord(state, OffsetColours + 4 * std::uint32_t(slot), GalleryColourToStored(record.colour));
        checked |= 1u << slot;
        return true;
    };
    WalkGalleryRelations(header, IsDarkTheme(), RelationCount, [](const TObjRef &, const TGalleryRecord &) {}, load);
    SetStateWord(state, OffsetChecked, checked);
    app->flags |= AppFlagStateChanged;
    return true;
}

std::uint32_t SaveGalleryAsApp(const char16_t *name, int entry)
{
    if (!name || !IsValidName(name))
        return StringInvalidInput;
    CApp *app = g_system ? g_system->currentApp : nullptr;
    // Without a current app the index is -1, which ends the test below before app is used.
    const int index = app ? g_system->AppIndex(app) : -1;
    if (index < 0 || !app->SaveAs(name, index, 0))
        return StringNameInUse;
    LoadGalleryEntry(app, entry);
    return 0;
}

} // namespace implicitapp
