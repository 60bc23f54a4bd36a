// What the language asks of the CAS. giac stays inside the CAS binding
// (Tamsk/builtins/cas/), which installs these hooks; outside it a CAS value
// travels only as a handle (see cas_handle.h: TCasHooks' release lets go of
// one). Without a binding every entry is null and callers answer as if no
// CAS were there.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

struct TCasServices {
    // The object as a new CAS value handle, converted in the current
    // calculator's CAS context; null when nothing converts.
    void *(*objectToCas)(const TVexaObj *object) = nullptr;
    // A new calculator object converted from a CAS value; the static error
    // object of code 24 when nothing converts.
    TVexaObj *(*casToObject)(const void *handle) = nullptr;
    // The CAS value printed in the calculator's CAS context: a new
    // 0-terminated UTF-16 text (std::malloc) that the caller frees.
    char16_t *(*casValueToText)(const void *handle) = nullptr;
    // The CAS value of a name: a CAS command's function value, else a CAS
    // identifier, which with evaluate must evaluate. A new handle, or null.
    void *(*casValueOfName)(const char16_t *name, bool evaluate) = nullptr;
    // The object converted to the CAS, evaluated there at the context's
    // evaluation level and then numerically, and converted back: a new
    // object, or an error object.
    TVexaObj *(*evaluateNumerically)(const TVexaObj *object) = nullptr;
};

void SetCasServices(const TCasServices &services);
const TCasServices &CasServices();
// True once a binding has installed its converters.
inline bool CasAvailable() { return CasServices().objectToCas != nullptr; }
