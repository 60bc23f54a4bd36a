// The Symbolic view list that Statistics 1Var and 2Var build alike: one row
// per analysis, four cells a line, the view's title formatted as the other
// views' titles; the cells' reach into the current app's data (checking,
// storing a side), a choice cell's list of names; and the app's one open
// list, opened with the focus.
#pragma once

#include "Tamsk/apps/stats/core/stat_app_data.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdint>

// The list description: title string titleId, help topic helpTopic, rows
// analyses of linesPerRow lines of four cells each.
TEQListDesc StatSymbolicDescription(std::uint32_t titleId, std::uint32_t helpTopic, int rows, int linesPerRow,
                                    void (*toggleCheck)(int row, int cell), const TEQListCell *const *cells);

// Closes the list in slot, opens one from the description into it and gives
// it the focus; the new list or null.
CEQList *OpenStatSymbolicList(CEQList *&slot, const TEQListDesc &description);

// Closes the list in slot (if any); the slot is null before the list goes.
void CloseStatSymbolicList(CEQList *&slot);

// The fixed entries nameId(0) .. nameId(N - 1) under a list titled titleId,
// for a choice cell; all is the list.
template <int N>
struct TStatChoices {
    template <class TNameId>
    TStatChoices(TNameId nameId, std::uint32_t titleId, std::uint32_t helpTopic)
    {
        for (int t = 0; t < N; ++t) {
            entries[t].word = ChooseWord(kChooseFixedEntry, nameId(t));
            pointers[t] = &entries[t];
        }
        all.word = ChooseWord(kChooseList, titleId, 0, helpTopic);
        all.sub.items = pointers;
        all.count = N;
    }

    TChooseItem entries[N];
    const TChooseItem *pointers[N];
    TChooseItem all;
};

// The cells' reach into the current app's data (null when the current app
// is not the data's); the app's ToggleCheck and SetExpr are found by the
// data's namespace.
template <class TData>
struct TStatSymbolicCells {
    static TData *Data(bool write)
    {
        CApp *app = g_system ? g_system->currentApp : nullptr;
        return write ? StatAppDataForWrite<TData>(app) : StatAppDataOf<TData>(app);
    }
    static bool Checked(int row, int)
    {
        const TData *data = Data(false);
        return data && data->Checked(row);
    }
    static void Toggle(int row, int)
    {
        if (TData *data = Data(true))
            ToggleCheck(*data, row);
    }
    // Side j of the row's analysis takes the cell's object, which is let go.
    static bool StoreSide(int row, int j, TVexaObj *object)
    {
        TData *data = Data(true);
        const bool stored = data && SetExpr(*data, row, j, object);
        ReleaseObject(object);
        return stored;
    }
};

// The Symbolic view of the current app: the results are recomputed when
// next read, and the list opens into slot.
template <class TData>
CEQList *OpenStatSymbolicView(CEQList *&slot, const TEQListDesc &description)
{
    TData *data = TStatSymbolicCells<TData>::Data(true);
    if (!g_desktop || !data)
        return nullptr;
    CloseStatSymbolicList(slot);
    data->SetFlags(0, TData::TLayout::resultsValid);
    return OpenStatSymbolicList(slot, description);
}
