// The checked lists of objects offer "✓", "✓All" and "✓None" on the soft
// keys; an empty definition cannot be entered (it would not survive the
// app file); a definition too large to archive is reported when the
// construction is saved.
#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "tests/Tamsk/apps/geometry/geo_list_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geo_mark_keys_test {

using namespace geometry;
using namespace list_test;

namespace {

class GeoMarkKeysTest : public GeoListTest {
protected:
    // A point, a second point, the segment and the midpoint of both.
    void Build()
    {
        Add("point(0,0)");
        Add("point(4,0)");
        Add("segment(GA,GB)");
        Add("midpoint(GA,GB)");
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < data->ObjectCount(); ++i)
            out.push_back(Name(i));
        return out;
    }
    std::vector<bool> Checks()
    {
        std::vector<bool> out;
        if (CChoose2 *box = Box())
            for (int r = 0; r < box->Count(); ++r)
                out.push_back(box->IsRowChecked(r));
        return out;
    }
};

TEST_F(GeoMarkKeysTest, TheDeleteListOffersTheMarkKeys)
{
    Build();
    Open(kSymbolic);
    Key(kKeyBackspace);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(SoftLabel(1), u"\u2713");
    EXPECT_EQ(SoftLabel(2), u"\u2713All");
    EXPECT_EQ(SoftLabel(3), u"\u2713None");
    SaveListPng("geo_delete_list_mark_keys.png");
    // "✓" on the point unmarks it alone: what it is built on stays marked.
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true}));
    SoftKey(1);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true}));
    // "✓All" marks every row again and deletes them all.
    SoftKey(2);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GB"}));
    // The list view's own keys are back.
    EXPECT_EQ(g_desktop->Focus(), view);
    EXPECT_NE(SoftLabel(2), u"\u2713All");
}

TEST_F(GeoMarkKeysTest, NoneKeepsEveryObject)
{
    Build();
    Open(kSymbolic);
    Key(kKeyBackspace);
    ASSERT_NE(Box(), nullptr);
    SoftKey(3);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GA", "GB", "GC", "GD"}));
}

TEST_F(GeoMarkKeysTest, ThePlotViewsChoiceOffersTheMarkKeys)
{
    Build();
    ASSERT_TRUE(system->ShowAppView(1, nullptr));
    CGeoPlot2 *plot = data->plotView;
    ASSERT_NE(plot, nullptr);
    for (int i = 0; i < data->ObjectCount(); ++i)
        data->Object(i)->stateFlags |= GeoStateSelected;
    TGeoChooseList *list =
        ChooseObjects(plot, [](TGeoChooseList &, int, int type) { return type == GeoChooseQuery; }, nullptr,
                         GeoPredicateUnderCursorOrSelected, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SoftLabel(1), u"\u2713");
    EXPECT_EQ(SoftLabel(2), u"\u2713All");
    EXPECT_EQ(SoftLabel(3), u"\u2713None");
    SoftKey(1);
    EXPECT_FALSE(list->marks[0]);
    SaveListPng("geo_plot_choose_mark_keys.png");
    SoftKey(3);
    EXPECT_EQ(Box(), nullptr);
}

// What the entry line of either list view does with a typed definition.
struct EntryCase {
    const char16_t *text;
    bool taken;
};

const EntryCase kEntryCases[] = {
    {u"", false},
    {u"   ", false},
    {u"undef", false},
    {u"point(1,2)", true},
    {u"circle(GA,2)", true},
};

TEST_F(GeoMarkKeysTest, AnEmptyDefinitionIsRefusedAtEntry)
{
    Add("point(0,0)");
    for (int viewIndex : {kSymbolic, kNumeric}) {
        Open(viewIndex);
        for (const EntryCase &c : kEntryCases) {
            SCOPED_TRACE(app_test::Narrow(c.text) + (viewIndex == kSymbolic ? " symbolic" : " numeric"));
            const int before = viewIndex == kSymbolic ? data->ObjectCount() : data->MeasureCount();
            Key(kKeyDown + kShift);
            Key(kKeyRight + kShift);
            Key(kKeyEnter);
            ASSERT_TRUE(view->Editing());
            Commit(c.text);
            const int after = viewIndex == kSymbolic ? data->ObjectCount() : data->MeasureCount();
            EXPECT_EQ(after, before + (c.taken ? 1 : 0));
            EXPECT_EQ(view->Editing(), !c.taken);
            if (!c.taken) {
                CMessageBox *box = Message();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(app_test::Narrow(box->Text()), "Syntax");
                MessageBoxOk();
                Key(kKeyEsc);
            }
        }
    }
    // Everything entered is in the saved construction.
    const std::vector<std::uint8_t> objects = SaveGeoObjects(*data);
    TGeoAppData back;
    EXPECT_EQ(RestoreGeoObjects(back, objects.data(), objects.size()), data->ObjectCount());
    const std::vector<std::uint8_t> measures = SaveGeoMeasures(*data);
    EXPECT_EQ(RestoreGeoMeasures(back, measures.data(), measures.size()), data->MeasureCount());
}

TEST_F(GeoMarkKeysTest, ADefinitionTooLargeToArchiveIsReported)
{
    Add("point(0,0)");
    // A list of 400000 seven-digit numbers archives past the largest
    // object the archive holds.
    TCasRef big(CasHandleFromText("seq(1000000,400000)", true));
    ASSERT_NE(big.Get(), nullptr);
    ASSERT_EQ(CasHooks().archiveSize(big.Get()), 0u);
    data->AddObject(big.Get(), false, GeoAppend);
    Add("point(1,1)");
    int dropped = 0;
    const std::vector<std::uint8_t> objects = SaveGeoObjects(*data, &dropped);
    EXPECT_EQ(dropped, 1);
    TGeoAppData back;
    EXPECT_EQ(RestoreGeoObjects(back, objects.data(), objects.size()), 2);
    // Saving the app tells the user.
    while (Message())
        MessageBoxOk();
    app->flags |= AppFlagStateChanged;
    app->Save();
    CMessageBox *box = Message();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(app_test::Narrow(box->Text()), "Error: Insufficient memory");
    MessageBoxOk();
}

} // namespace

} // namespace geo_mark_keys_test
