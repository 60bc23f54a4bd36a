/*
 * Maintains the system's list of app instances, with a parallel array of library positions, and
 * answers evaluation's and the UI's questions about apps from g_system. LoadApps drops empty
 * entries, adds the built-in apps, then the remaining app files, and makes the first app current.
 * Starting an app runs the old app's exit hook, changes currentApp, and then goes through
 * ShowAppView and SwitchToView to the app's program. apps, appOrder and settings.appCount describe
 * one list and must change together. The list owns its instances, so deleting one means first
 * moving the view and currentApp off it.
 */
#include "Tamsk/system/apps/app_library.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kListGrowth = 16;
// Built-in apps take the default positions 0 to 17, so copies are numbered from 18.
constexpr std::uint32_t kFirstCopyPosition = AppCount;

TViewSwitcher g_viewSwitcher = nullptr;

// A handle is the CApp pointer itself under another type, so it is good just as long as the app
// lives.
CApp *AsApp(TAppHandle *handle) { return reinterpret_cast<CApp *>(handle); }
TAppHandle *AsHandle(CApp *app) { return reinterpret_cast<TAppHandle *>(app); }

void RunExitHook(CApp *app)
{
    if (app && app->Class().exit)
        app->Class().exit(app);
}

bool SwitchToView(CSystem &system, const TAppViewEntry *entry)
{
    // An installed switcher takes over the whole change and its answer is passed on. Without one,
    // currentView is set before the enter hook, so the hook already finds its own view current.
    if (g_viewSwitcher)
        return g_viewSwitcher(entry);
    system.currentView = entry;
    entry->enter(entry);
    return true;
}

// Calls the exported function of the app's program by that name; false
// when the program has none.
bool CallProgramFunction(CApp *app, const char16_t *name)
{
    CProgram &program = app->Program();
    if (program.ExportedFunctionIndex(name) < 0)
        return false;
    TVexaObj *function = program.FindFunction(name);
    if (!function)
        return false;
    // The call's result is dropped: true means that the function was called, not that it
    // succeeded.
    CallFunctionByName(function, reinterpret_cast<TProgramHandle *>(&program), nullptr, 0, false);
    return true;
}

// --- Evaluation's app hooks ---

TAppHandle *CurrentAppHook() { return g_system ? AsHandle(g_system->currentApp) : nullptr; }

int AppCountHook() { return g_system ? static_cast<int>(g_system->settings.appCount) : 0; }

TAppHandle *AppAtHook(int i)
{
    return g_system && i >= 0 && i < AppCountHook() ? AsHandle(g_system->apps[i]) : nullptr;
}

// FindApp applies the exam rules, so evaluation gets null for a forbidden app, just as for an
// unknown name.
TAppHandle *FindAppHook(const char16_t *name) { return g_system ? AsHandle(g_system->FindApp(name)) : nullptr; }

bool AppIsBuiltInHook(TAppHandle *app) { return app && AsApp(app)->IsBuiltIn(); }

int AppFeatureHook(TAppHandle *app) { return app ? AsApp(app)->Class().examBit : 0; }

const TBuiltinDesc *AppFunctionHook(TAppHandle *handle, const char16_t *name, int mode)
{
    if (!handle)
        return nullptr;
    const TAppClass &c = AsApp(handle)->Class();
    const TBuiltinDesc *found = nullptr;
    // Mode 1 accepts just the entries of the function groups that carry the BuiltinAppFunction
    // flag. Every other mode takes the first entry of that name, variables before functions,
    // whatever its flags.
    if (mode == 1) {
        for (std::uint32_t g = 0; g < c.functionGroupCount && !found; ++g)
            for (std::uint32_t i = 0; i < c.functionGroups[g].count && !found; ++i) {
                const TBuiltinDesc &entry = c.functionGroups[g].entries[i];
                if ((entry.flags & BuiltinAppFunction) && entry.name && std::u16string_view(entry.name) == name)
                    found = &entry;
            }
        return found;
    }
    return FindAppVar(c, name, &found) ? found : nullptr;
}

// A name no program may declare.
bool AppReservesNameHook(TAppHandle *handle, const char16_t *name, bool variables)
{
    if (!handle || !name)
        return false;
    const TAppClass &c = AsApp(handle)->Class();
    const auto holds = [name](const TAppVarGroup *groups, std::uint32_t count) {
        for (std::uint32_t g = 0; groups && g < count; ++g)
            for (std::uint32_t i = 0; i < groups[g].count; ++i) {
                const TBuiltinDesc &entry = groups[g].entries[i];
                // Flagged app functions do not reserve their names, so a program may declare one
                // of its own. Unflagged entries of the function groups do reserve theirs, and
                // variables count when the caller asks for them.
                if (!(entry.flags & BuiltinAppFunction) && entry.name && std::u16string_view(entry.name) == name)
                    return true;
            }
        return false;
    };
    return holds(c.functionGroups, c.functionGroupCount) || (variables && holds(c.varGroups, c.varGroupCount));
}

TProgramHandle *AppProgramHook(TAppHandle *app)
{
    return app ? reinterpret_cast<TProgramHandle *>(&AsApp(app)->Program()) : nullptr;
}

bool IsExamDisabledHook(int feature) { return g_system && g_system->examState.IsDisabled(feature); }

// --- The UI's view hooks ---

int CurrentAppViewHook()
{
    if (!g_system || !g_system->currentApp)
        return -1;
    const TAppViewEntry *view = g_system->currentView;
    // The view must carry the current app's number. A system view has app -1 and therefore gives
    // -1 here.
    return view && view->app == g_system->currentApp->Number() ? view->view : -1;
}

bool ShowAppViewHook(int view) { return g_system && g_system->ShowAppView(view, nullptr); }

} // namespace

void SetViewSwitcher(TViewSwitcher switcher) { g_viewSwitcher = switcher; }

CApp *LoadSavedApp(const char16_t *name) { return CApp::Load(name); }

bool AppAllowedInExam(const CApp *app)
{
    if (!app || EvalIsExamDisabled(app->Class().examBit))
        return false;
    // A copy has to pass two tests, its class's exam bit and the feature for app copies; a
    // built-in app has to pass the first alone.
    return app->IsBuiltIn() || !EvalIsExamDisabled(ExamFeatureAppCopies);
}

void InstallAppServices()
{
    // The hooks are changed in a copy of the present services, so those not named here survive
    // when the copy is set. The UI's services are changed in place through the reference.
    TEvalServices eval = EvalServices();
    eval.isExamDisabled = IsExamDisabledHook;
    eval.currentApp = CurrentAppHook;
    eval.appCount = AppCountHook;
    eval.appAt = AppAtHook;
    eval.findApp = FindAppHook;
    eval.appIsBuiltIn = AppIsBuiltInHook;
    eval.appFeature = AppFeatureHook;
    eval.appFunction = AppFunctionHook;
    eval.appReservesName = AppReservesNameHook;
    eval.appProgram = AppProgramHook;
    SetEvalServices(eval);
    TUiServices &ui = UiServices();
    ui.currentAppView = CurrentAppViewHook;
    ui.showAppView = ShowAppViewHook;
}

// On true the list owns the app; on false the caller still does and must delete it.
bool CSystem::AppendApp(CApp *app, std::uint32_t position)
{
    const std::uint32_t count = settings.appCount;
    // The list grows 16 places at a time; the size is recomputed from the
    // count, so a list grown by the settings reader is taken as it is.
    const std::uint32_t places = (count + 1 + kListGrowth - 1) / kListGrowth * kListGrowth;
    auto *grown = static_cast<CApp **>(std::realloc(apps, places * sizeof(CApp *)));
    if (!grown)
        return false;
    // Stored at once because realloc may have freed the old block. If the second realloc fails,
    // apps merely has spare room and the count still fits both arrays.
    apps = grown;
    auto *order = static_cast<std::uint32_t *>(std::realloc(appOrder, places * sizeof(std::uint32_t)));
    if (!order)
        return false;
    appOrder = order;
    apps[count] = app;
    appOrder[count] = position;
    settings.appCount = count + 1;
    return true;
}

// Compares pointers without following them, so a pointer that is not in the list, or null, just
// gives -1.
int CSystem::AppIndex(const CApp *app) const
{
    for (std::uint32_t i = 0; app && i < settings.appCount; ++i)
        if (apps[i] == app)
            return static_cast<int>(i);
    return -1;
}

void CSystem::ReleaseApps()
{
    // The current app ends before the apps go, as when another app starts:
    // what it keeps beside them (the streamer's engine with its timer and
    // sensor link) would otherwise reach the next calculator.
    if (CApp *const app = currentApp) {
        // The exit hook may work through g_system, so this system is selected while it runs and
        // the former one put back afterwards.
        CSystem *const selected = g_system;
        g_system = this;
        RunExitHook(app);
        g_system = selected;
    }
    for (std::uint32_t i = 0; apps && i < settings.appCount; ++i)
        delete apps[i];
    std::free(apps);
    apps = nullptr;
    std::free(appOrder);
    appOrder = nullptr;
    settings.appCount = 0;
    currentApp = nullptr;
}

void CSystem::AddBuiltinApp(const TAppDescriptor &descriptor)
{
    // A listed app whose name starts with & and whose class has the same name id already stands
    // for this built-in app, so adding it again does nothing.
    for (std::uint32_t i = 0; i < settings.appCount; ++i)
        if (apps[i]->Name()[0] == u'&' && apps[i]->Class().nameId == descriptor.appClass->nameId)
            return;
    auto *app = new CApp(descriptor);
    if (!AppendApp(app, static_cast<std::uint32_t>(AppDefaultPosition(descriptor.number))))
        delete app;
}

void CSystem::LoadApps()
{
    // Closes the gaps that null entries leave, keeping the order. A, null, B with positions 0, 1,
    // 2 becomes A, B with positions 0, 2.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; apps && i < settings.appCount; ++i)
        if (apps[i]) {
            apps[kept] = apps[i];
            appOrder[kept] = appOrder[i];
            ++kept;
        }
    settings.appCount = kept;
    for (int n = 0; n < AppCount; ++n)
        AddBuiltinApp(*AppTableEntry(n));
    // Holding Backspace during loading leaves out the app files that the list does not name yet;
    // apps already listed stay.
    if (!IsKeyHeld(kKeyBackspace)) {
        for (const std::u16string &name : FileNamesOfKind(FileKindApp)) {
            // Longer names cannot be an app's.
            if (name.empty() || name.size() > AppNameUnits - 1)
                continue;
            bool known = false;
            for (std::uint32_t i = 0; i < settings.appCount && !known; ++i)
                known = name == apps[i]->Name();
            if (known)
                continue;
            // A newly found app goes last: with 18 apps in the list it gets position 18.
            if (CApp *app = CApp::Load(name.c_str()))
                if (!AppendApp(app, settings.appCount))
                    delete app;
        }
    }
    // The previous current app ends first. The first app then becomes current without its start
    // hook, and the CAS angle is synchronized after the change.
    RunExitHook(currentApp);
    currentApp = settings.appCount ? apps[0] : nullptr;
    SyncCasAngle();
}

// A valid order holds each number from 0 to count - 1 once. One bad or repeated number discards
// the whole order: built-in apps return to their table positions and the others get 18, 19 and so
// on in list order.
void CSystem::CheckAppOrder()
{
    const std::uint32_t count = settings.appCount;
    std::vector<bool> seen(count, false);
    bool valid = true;
    for (std::uint32_t i = 0; i < count && valid; ++i) {
        // The range test comes first because it guards the index into seen.
        valid = appOrder[i] < count && !seen[appOrder[i]];
        if (valid)
            seen[appOrder[i]] = true;
    }
    if (valid)
        return;
    std::uint32_t next = kFirstCopyPosition;
    for (std::uint32_t i = 0; i < count; ++i)
        appOrder[i] = apps[i]->IsBuiltIn() ? static_cast<std::uint32_t>(AppDefaultPosition(apps[i]->Number())) : next++;
}

CApp *CSystem::FindApp(const char16_t *name) const
{
    // Searches from the end, so the later of two matching apps wins. If that one is forbidden the
    // answer is null, and no earlier match is tried.
    for (std::uint32_t i = settings.appCount; i-- > 0;)
        if (apps[i]->Matches(name))
            return AppAllowedInExam(apps[i]) ? apps[i] : nullptr;
    return nullptr;
}

// With run false the app just becomes current: its start hook, first view and program stay
// untouched. With run true the start hook decides whether view 0 is shown, and START is called in
// either case.
void CSystem::StartApp(CApp *app, bool run)
{
    if (!app)
        return;
    // Runs while currentApp is still the old app, which the hook may rely on. Restarting the
    // current app also passes through here.
    RunExitHook(currentApp);
    currentApp = app;
    SyncCasAngle();
    bool showView = true;
    if (app->Class().start) {
        if (!run)
            return;
        showView = app->Class().start(app);
    }
    if (showView) {
        if (!run)
            return;
        ShowAppView(0, nullptr);
    }
    app->Program().EnsureLoaded();
    CallProgramFunction(app, u"START");
}

bool CSystem::ShowAppView(int index, const char16_t *functionName)
{
    CApp *app = currentApp;
    // Also catches a missing current app, so app can be followed below.
    if (!AppAllowedInExam(app)) {
        FlashForbidden();
        return false;
    }
    // An exported program function of that name replaces the built-in view.
    if (functionName && CallProgramFunction(app, functionName))
        return true;
    const TAppClass &c = app->Class();
    if (index >= 0 && static_cast<std::uint32_t>(index) < c.viewCount && c.views[index].enter &&
        !EvalIsExamDisabled(c.views[index].examBit))
        return SwitchToView(*this, &c.views[index]);
    FlashForbidden();
    return false;
}

bool CSystem::LeaveViewsOf(const CApp *app)
{
    // The App Info note is a system view, but it shows and edits the current
    // app's note: it goes with the app's own views.
    auto shown = [&] {
        return app && app == currentApp && currentView &&
               (currentView->app >= 0 || currentView->view == SystemViewAppInfo);
    };
    if (!shown())
        return true;
    // Checked again after SetView, since an app must not be deleted while one of its views is
    // still shown.
    return SetView(nullptr) && !shown();
}

bool CSystem::DeleteApp(CApp *app)
{
    const int index = AppIndex(app);
    if (index < 0)
        return false;
    if (app->IsBuiltIn())
        return app->Reset();
    if (!LeaveViewsOf(app))
        return false;
    // Another app takes over before anything is freed, and the deleted app's exit hook runs on the
    // way. The first app is chosen, or the second when the first is being deleted.
    if (app == currentApp && settings.appCount > 1)
        StartApp(apps[0] == app ? apps[1] : apps[0], false);
    if (app == currentApp)
        currentApp = nullptr;
    // A copy, because the name is needed again after the app is freed.
    const std::u16string name = app->Name();
    FileDelete(FileKindApp, name.c_str());
    FileDelete(FileKindAppNote, name.c_str());
    FileDelete(FileKindAppProgram, name.c_str());
    const std::uint32_t position = appOrder[index];
    for (std::uint32_t i = static_cast<std::uint32_t>(index) + 1; i < settings.appCount; ++i) {
        apps[i - 1] = apps[i];
        appOrder[i - 1] = appOrder[i];
    }
    --settings.appCount;
    // Closes the gap in the positions: deleting position 1 of 0, 1, 2, 3 turns 2 and 3 into 1 and
    // 2.
    for (std::uint32_t i = 0; i < settings.appCount; ++i)
        if (appOrder[i] > position)
            --appOrder[i];
    delete app;
    // Freeing may have written them again.
    FileDelete(FileKindAppProgram, name.c_str());
    FileDelete(FileKindAppNote, name.c_str());
    return true;
}

void CSystem::ResetBuiltInApps()
{
    for (std::uint32_t i = 0; i < settings.appCount; ++i)
        if (apps[i]->IsBuiltIn())
            apps[i]->Reset();
}

void CSystem::SaveApps()
{
    for (std::uint32_t i = 0; i < settings.appCount; ++i)
        apps[i]->Save();
}
