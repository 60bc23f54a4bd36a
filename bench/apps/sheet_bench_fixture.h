// A calculator with the Spreadsheet app current, over a scratch folder of
// its own, for the Spreadsheet benchmarks.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// Starts a whole calculator in the constructor and takes it apart in the destructor, so a
// benchmark declares one at the top of its function and works through `sheet` or the
// `spreadsheet::` calls while it is in scope. The host root is emptied and set before the system
// exists, so no files from an earlier run carry over.
struct TSheetBench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CApp *app = nullptr;
    TSheetAppData *sheet = nullptr;
    // folder: the scratch folder's name in the temporary directory.
    explicit TSheetBench(const char *folder)
    {
        const std::string root = (std::filesystem::temp_directory_path() / folder).string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        InstallSpreadsheetApp();
        // Found by app number, not by position in the table. `currentApp` has to be set before
        // CurrentSheet is called below, as that call takes no argument.
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppSpreadsheet)
                system->currentApp = app = system->apps[i];
        sheet = spreadsheet::CurrentSheet();
    }
    ~TSheetBench()
    {
        // Deselected first, so that the selection never points at a destroyed system; the desktop,
        // made first, goes last.
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
        desktop.reset();
    }
};
