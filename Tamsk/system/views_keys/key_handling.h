// Key handling of the system object: the key filter that turns key presses
// into plane codes with the Shift and Alpha states (the event queue's
// pre-dispatch hook), the dispatcher that carries out the global keys or
// types the key's text (the fallback of every dispatch), the text a key
// types and user keys. The views and screens it opens come through
// TSystemKeyHooks, which the layers above install.
#pragma once

#include "Tamsk/ui/windows/event.h"

#include "Tamsk/toolboxes/object_header.h"

struct TKeyRecord;

// What the keys open or ask that lives above the system.
struct TSystemKeyHooks {
    void (*goHome)() = nullptr;
    void (*goCas)() = nullptr;
    bool (*returnToHome)() = nullptr;
    // System views by key: Apps, app information, Home settings, CAS
    // settings, memory, list, matrix, program and note catalogs.
    void (*showSystemView)(int code) = nullptr;
    void (*openViewMenu)() = nullptr;
    void (*openMenuMenu)() = nullptr;
    void (*openSpecialCharacters)() = nullptr;
    void (*setupWizard)() = nullptr;
    void (*showTerminal)() = nullptr;
    // The entry line: its cursor context (-1: no tree), whether it is empty,
    // and the character before its cursor (0: none).
    int (*entryContext)() = nullptr;
    bool (*entryEmpty)() = nullptr;
    char16_t (*charBeforeCursor)() = nullptr;
    // The focused window: an equation editor, takes spaces by itself
    // (flag 0x800), takes typed text, allows the special characters.
    bool (*focusIsEquationEditor)() = nullptr;
    bool (*focusTakesSpaces)() = nullptr;
    bool (*focusTakesText)() = nullptr;
    bool (*focusAllowsSpecialCharacters)() = nullptr;
    bool (*rpnEntry)() = nullptr;
    // Brings page n of the focused form up; false when the focus is no form.
    bool (*showFormPage)(int page) = nullptr;
    bool (*isSystemView)(int view) = nullptr;
};
void SetSystemKeyHooks(const TSystemKeyHooks &hooks);
const TSystemKeyHooks &SystemKeyHooks();

// Bits of a text event's options word that key texts set.
inline constexpr std::uint32_t KeyTextStepIntoParentheses = 0x1;
inline constexpr std::uint32_t KeyTextWindowAddsSpace = 0x2;

// Entry-line cursor contexts.
inline constexpr int EntryContextNone = -1;
inline constexpr int EntryContextText = 2;

// Builds the text event a key types; false when it types nothing.
bool KeyText(TEvent *out, const TKeyRecord *record, int code, bool rpn, bool cas);
bool KeyTextEvent(const TEvent &key, TEvent *out, bool rpn, bool cas);
// The user key's result (one more reference is the caller's), or null.
TVexaObj *KeyCommand(int code);
bool SystemKeyFilter(TQueueEntry *entry);
bool SystemKeyDispatcher(TQueueEntry *entry, bool *handled);
// Installs the filter as the event queue's pre-dispatch hook.
void InstallSystemKeyFilter();
