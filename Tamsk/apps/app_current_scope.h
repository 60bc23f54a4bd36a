// Makes an app the current one for the time of a scope, as when the user
// works in it: the names its definitions hold (its own variables, such as a
// statistics app's columns) are then read as the app's own. The app current
// before is current again when the scope ends, on every path. A null app
// leaves the current one as it is.
#pragma once

#include "Tamsk/system/core/system_object.h"

namespace appframe {

class CCurrentAppScope {
public:
    explicit CCurrentAppScope(CApp *app) : m_previous(g_system ? g_system->currentApp : nullptr)
    {
        if (g_system && app)
            g_system->currentApp = app;
    }
    ~CCurrentAppScope()
    {
        if (g_system)
            g_system->currentApp = m_previous;
    }
    CCurrentAppScope(const CCurrentAppScope &) = delete;
    CCurrentAppScope &operator=(const CCurrentAppScope &) = delete;

private:
    CApp *m_previous;
};

} // namespace appframe
