/*
 * Finds the app instance a language function works on and turns reals into language objects. When
 * an object cannot be made, both result functions answer with the insufficient-memory error in
 * place of a null.
 */
#include "Tamsk/apps/app_function_values.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <vector>

namespace appframe {

CApp *OwnerApp(const TBuiltinDesc *desc, int appNumber, const char16_t *appName)
{
    // A set owner decides alone: with another app number the answer is null, and the current app
    // is not tried.
    if (desc && desc->owner) {
        auto *owner = reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
        return owner->Number() == appNumber ? owner : nullptr;
    }
    if (!g_system)
        return nullptr;
    if (g_system->currentApp && g_system->currentApp->Number() == appNumber)
        return g_system->currentApp;
    return g_system->FindApp(appName);
}

TVexaObj *RealResult(const TBcdReal &value)
{
    TVexaObj *obj = NewRealObject(&value, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

TVexaObj *RealListResult(const TBcdReal *values, int count)
{
    std::vector<TVexaObj *> items;
    for (int i = 0; i < count; ++i) {
        TVexaObj *item = NewRealObject(&values[i], 0, false);
        if (!item || IsErrorObject(item)) {
            // The items made so far are in no list yet, so they are released here before the error
            // is returned.
            for (TVexaObj *made : items)
                ReleaseObject(made);
            return ErrorObject(ErrInsufficientMemory);
        }
        items.push_back(item);
    }
    TVexaObj *list = NewListFromItems(items.data(), count);
    return list ? list : ErrorObject(ErrInsufficientMemory);
}

} // namespace appframe
