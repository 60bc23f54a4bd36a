// What forms and lists ask of the current system: evaluations of the entry
// line, the effective number format, and the current app's state block with
// its change marks. Without a current system the answers are "none".
#include "Tamsk/system/core/form_services.h"

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// Bit 1 of an app's flags: changed since the last transfer.
constexpr std::uint32_t kAppChangedSinceTransfer = 0x2;

CApp *CurrentApp()
{
    return g_system ? g_system->currentApp : nullptr;
}

} // namespace

void InstallFormServices()
{
    TUiServices &ui = UiServices();
    ui.evaluateCommandLine = [](bool push) -> TVexaObj * {
        return g_system ? g_system->EvaluateCommandLine(push) : nullptr;
    };
    ui.evaluateCommandLineSequence = [](bool push) -> TVexaObj * {
        return g_system ? g_system->EvaluateCommandLineSequence(push) : nullptr;
    };
    // The CAS value's type is not known here (-1): the form lets it pass.
    ui.checkCasCommandLine = [](int &casType) {
        casType = -1;
        return g_system && g_system->CheckCasCommandLine();
    };
    ui.pushCommandLineHistory = [] {
        if (g_system)
            g_system->PushCommandLineHistory();
    };
    ui.evaluateToReal = [](const char16_t *text, TBcdReal &out) {
        if (g_system)
            out = g_system->EvaluateToReal(text);
    };
    ui.appStateForWrite = []() -> void * {
        CApp *app = CurrentApp();
        return app ? app->GetDataForWrite() : nullptr;
    };
    ui.appDefaults = []() -> const void * {
        CApp *app = CurrentApp();
        return app ? app->GetStaticStorage() : nullptr;
    };
    ui.currentAppName = []() -> const char16_t * {
        CApp *app = CurrentApp();
        return app ? app->GetName() : nullptr;
    };
    ui.markAppChanged = [](bool keep) {
        if (CApp *app = CurrentApp()) {
            app->LoadData();
            app->flags |= AppFlagStateChanged;
            if (!keep)
                app->flags |= kAppChangedSinceTransfer;
        }
    };
}
