// The system's CAS context hooks, filled by the binding (this file sees the
// system's headers, which the giac files cannot include).
#include "Tamsk/system/core/system_object.h"

namespace casbind {

void InstallCasContextHooks(void *(*create)(), void (*destroy)(void *), void (*setRadians)(void *, bool))
{
    TCasContextHooks hooks;
    hooks.create = create;
    hooks.destroy = destroy;
    hooks.setRadians = setRadians;
    SetCasContextHooks(hooks);
}

} // namespace casbind
