// No code is loaded into the process while giac works for the calculator:
// giac can load modules (its insmod, which its own syntax also reaches
// through words it reads by itself), and the calculator's text is outside
// input. The program's dlopen is this one: it refuses while the calling
// thread is inside the CAS binding and hands every other call to the
// system's loader.
#include "Tamsk/builtins/cas/guards/names/cas_module_guard.h"

#include <dlfcn.h>

namespace casbind {
bool InsideCasBinding();
} // namespace casbind

namespace {

using TDlopen = void *(*)(const char *, int);

TDlopen SystemDlopen()
{
    static const auto system = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return system;
}

} // namespace

extern "C" void *dlopen(const char *file, int mode)
{
    if (casbind::InsideCasBinding())
        return nullptr;
    const TDlopen system = SystemDlopen();
    return system ? system(file, mode) : nullptr;
}

bool InstallCasModuleGuard() { return SystemDlopen() != nullptr; }
