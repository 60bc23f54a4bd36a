// A Home journey's calculator that makes objects in the Geometry app's
// Symbolic view as its user makes them: each definition typed on a new row
// and entered, none of them refused.
#pragma once

#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <initializer_list>

class GeometryHomeCalculator : public HomeJourneyCalculator {
protected:
    void Construct(std::initializer_list<const char16_t *> definitions)
    {
        // Shift-Down: a new row after the last.
        constexpr int shiftedDown = kKeyDown + 51;
        CApp *app = m_context->findApp(u"Geometry");
        ASSERT_NE(app, nullptr);
        System().StartApp(app, true);
        ASSERT_TRUE(System().ShowAppView(0, nullptr));
        ASSERT_NE(geometry::CurrentListView(), nullptr);
        for (const char16_t *definition : definitions) {
            Press(shiftedDown);
            Press(kKeyEnter);
            Type(definition);
            Press(kKeyEnter);
            ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr) << Narrow(definition);
        }
    }
};
