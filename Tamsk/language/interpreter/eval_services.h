// What evaluation asks of the firmware system, the apps, the program store,
// the CAS binding and the debugger. The system layer installs these hooks
// for the calculator it selects; until then every hook answers "none": no
// apps, programs, user variables or CAS names, no key held, nothing disabled.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

struct TEvalContext;
// Opaque handles: the system hands out its CProgram and CApp objects as these
// and casts them back in its hooks.
struct TProgramHandle;
struct TAppHandle;

// Marker of a program's name-table entry: exported variable or not.
inline constexpr char16_t ProgramVarExported = u'1';
inline constexpr char16_t ProgramVarPrivate = u'0';

struct TEvalServices {
    bool (*isExamDisabled)(int feature) = nullptr;
    bool (*isKeyHeld)(int key) = nullptr;
    void (*clearEventQueue)() = nullptr;
    void (*setAbortFlag)() = nullptr;
    // Takes ownership of a heap text (std::malloc) naming where the last
    // error happened; the previous text is the system's to free.
    void (*setLastErrorText)(char16_t *text) = nullptr;
    // Heap text (std::malloc) of an object as program text, or null.
    char16_t *(*objectToText)(const TVexaObj *obj) = nullptr;

    // Programs of the system, in list order.
    int (*programCount)() = nullptr;
    TProgramHandle *(*programAt)(int index) = nullptr;
    TProgramHandle *(*programByName)(const char16_t *name) = nullptr;
    // The user function of that name, or null.
    TVexaObj *(*programFunction)(TProgramHandle *program, const char16_t *name) = nullptr;
    // Index of the variable entry of that name (its marker through marker),
    // -1 when absent.
    int (*programExport)(TProgramHandle *program, const char16_t *name, char16_t *marker) = nullptr;
    // The value slot of a program's variable, loaded on first use.
    TVexaObj **(*programValueSlot)(TProgramHandle *program, int index) = nullptr;
    void (*markProgramModified)(TProgramHandle *program) = nullptr;

    // Apps.
    TAppHandle *(*currentApp)() = nullptr;
    int (*appCount)() = nullptr;
    TAppHandle *(*appAt)(int index) = nullptr;
    TAppHandle *(*findApp)(const char16_t *name) = nullptr;
    bool (*appIsBuiltIn)(TAppHandle *app) = nullptr;
    int (*appFeature)(TAppHandle *app) = nullptr;
    // The app's descriptor of that name (mode 1: app functions only).
    const TBuiltinDesc *(*appFunction)(TAppHandle *app, const char16_t *name, int mode) = nullptr;
    // The app's name hook: length of the name it recognised, with a
    // descriptor it built (freed by the caller on a partial match).
    int (*appNameHook)(TAppHandle *app, const char16_t *name, const TBuiltinDesc **out) = nullptr;
    TProgramHandle *(*appProgram)(TAppHandle *app) = nullptr;
    // Whether the app's function groups, and with variables set its variable
    // groups, hold a descriptor of that name (case for case) that is not an
    // app function (flag 0x04): a name that no program may declare.
    bool (*appReservesName)(TAppHandle *app, const char16_t *name, bool variables) = nullptr;

    // User variables of the system, in table order.
    int (*userVarCount)() = nullptr;
    const char16_t *(*userVarName)(int index) = nullptr;
    TVexaObj **(*userVarSlot)(int index) = nullptr;
    // The home variables A-Z (0-25) and θ (26).
    TVexaObj **(*homeVarSlot)(int index) = nullptr;
    // The home complex variables Z0-Z9 (0-9).
    TVexaObj **(*complexVarSlot)(int index) = nullptr;

    // A CAS descriptor for a name (dynamic, owned by the caller); value
    // required: only names with a CAS value count.
    const TBuiltinDesc *(*casName)(const TVexaObj *name, bool valueRequired) = nullptr;

    // Runs the debugger before a statement; true when the user chose Stop.
    bool (*runDebugger)(TEvalContext *context, TVexaObj *statement) = nullptr;
};

void SetEvalServices(const TEvalServices &services);
// The installed hooks; read on every evaluation step, hence inline.
extern TEvalServices g_evalServices;
inline const TEvalServices &EvalServices() { return g_evalServices; }

// Convenience wrappers that answer "none" without a hook.
inline bool EvalIsExamDisabled(int feature)
{
    return feature != 0 && g_evalServices.isExamDisabled && g_evalServices.isExamDisabled(feature);
}
inline bool EvalIsKeyHeld(int key) { return g_evalServices.isKeyHeld && g_evalServices.isKeyHeld(key); }
// Exam feature numbers that evaluation checks.
inline constexpr int ExamFeatureAppCopies = 1;
inline constexpr int ExamFeatureUnits = 4;
inline constexpr int ExamFeatureMatrices = 5;
inline constexpr int ExamFeatureComplex = 6;
inline constexpr int ExamFeatureCas = 7;
inline constexpr int ExamFeaturePrograms = 9;
