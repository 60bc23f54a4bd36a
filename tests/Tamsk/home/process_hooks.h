// The process-wide hook tables as the firmware installs them: taken once,
// right after the firmware's hooks are in place, and put back after every
// Home test, so that a test that installs a view or a hook of its own leaves
// nothing to the tests after it.
#pragma once

#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/ui_services.h"

struct TProcessHooks {
    TAppViewEntry systemViews[SystemViewCount];
    TUiServices ui;
    TSystemKeyHooks keys;
    TViewHooks views;
    TEditorHooks editors;
    TEventLoopHooks loop;
    varsMenu::TCasVariableHooks casVariables;
    TSystemStartHooks start;
    TCasContextHooks casContext;
    TEntryTreeHooks entryTree;
    TCasHooks cas;
    TCasServices casServices;
    TEvalServices eval;

    static TProcessHooks Capture()
    {
        TProcessHooks h;
        for (int i = 0; i < SystemViewCount; ++i)
            h.systemViews[i] = *SystemViewEntry(i);
        h.ui = UiServices();
        h.keys = SystemKeyHooks();
        h.views = ViewHooks();
        h.editors = EditorHooks();
        h.loop = EventLoopHooks();
        h.casVariables = varsMenu::CasVariableHooks();
        h.start = SystemStartHooks();
        h.casContext = CasContextHooks();
        h.entryTree = EntryTreeHooks();
        h.cas = CasHooks();
        h.casServices = CasServices();
        h.eval = EvalServices();
        return h;
    }
    void Restore() const
    {
        for (int i = 0; i < SystemViewCount; ++i)
            InstallSystemView(i, systemViews[i]);
        UiServices() = ui;
        SetSystemKeyHooks(keys);
        SetViewHooks(views);
        SetEditorHooks(editors);
        SetEventLoopHooks(loop);
        varsMenu::SetCasVariableHooks(casVariables);
        SetSystemStartHooks(start);
        SetCasContextHooks(casContext);
        SetEntryTreeHooks(entryTree);
        SetCasHooks(cas);
        SetCasServices(casServices);
        SetEvalServices(eval);
    }
    // The tables as the firmware installs them.
    static const TProcessHooks &Firmware()
    {
        static const TProcessHooks installed = (InstallFirmwareHooks(), Capture());
        return installed;
    }
};

// Taken as the program loads: the firmware installs its hooks only once, so
// a first call from a test that had changed a table (the system's services
// installed again replace the Home screens' key hooks) would take the
// changed tables for the firmware's.
inline const bool g_firmwareHooksTaken = (TProcessHooks::Firmware(), true);
