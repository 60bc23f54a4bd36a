// The Geometry app's Symbolic view on a calculator started as the desktop
// starts one and driven by keys: the app in use (the built-in one unless a
// test names a saved copy), its construction, message boxes closed with OK.
#pragma once

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <string>

class GeometrySymbolicCalculator : public HomeJourneyCalculator {
protected:
    void CloseMessages()
    {
        while (dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()))
            MessageBoxOk();
    }
    CApp *Geometry() { return m_context->findApp(m_app); }
    geometry::TGeoAppData &Data()
    {
        geometry::TGeoAppData *data = geometry::GeoDataOf(Geometry());
        EXPECT_NE(data, nullptr);
        return *data;
    }
    // The Geometry app started and its Symbolic view shown.
    void OpenSymbolic()
    {
        CApp *app = Geometry();
        ASSERT_NE(app, nullptr);
        m_context->System()->StartApp(app, true);
        ASSERT_TRUE(m_context->System()->ShowAppView(0, nullptr));
        ASSERT_NE(geometry::CurrentListView(), nullptr);
    }
    // A fresh construction in the built-in app, its Symbolic view shown.
    void OpenNewConstruction()
    {
        m_app = u"Geometry";
        ASSERT_NO_FATAL_FAILURE(OpenSymbolic());
        Data().Clear();
    }

    std::u16string m_app = u"Geometry";
};
