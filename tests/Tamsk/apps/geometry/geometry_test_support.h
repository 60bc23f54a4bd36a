// A started system with the Geometry app current, and helpers that make
// construction objects from giac's text of their definitions.
#pragma once

#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <string>

class GeometryTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        StartWith(InstallGeometryApp, AppGeometry);
        data = geometry::GeoDataOf(app);
        ASSERT_NE(data, nullptr);
    }
    // Appends an object defined by giac's text, recomputed when asked.
    int Add(const char *definition, bool recompute = false)
    {
        geometry::TCasRef d(CasHandleFromText(definition, false));
        EXPECT_NE(d.Get(), nullptr) << definition;
        return data->AddObject(d.Get(), recompute, geometry::GeoAppend);
    }
    std::string Name(int i) const { return data->Object(i) ? data->Object(i)->NameUtf8() : "<none>"; }
    std::string Definition(int i) const { return CasValueTree(data->Object(i)->definition.Get()); }
    std::string Value(int i) const { return CasValueTree(data->Object(i)->value.Get()); }

    geometry::TGeoAppData *data = nullptr;
};
