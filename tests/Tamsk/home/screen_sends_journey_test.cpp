// Sending from the screens of a started calculator with a cable to a PC:
// the App Library and the list and matrix catalogs send the selected object
// with the screens' 5,000 ms time-out, the link marked busy while it goes;
// without a cable nothing goes. Home Settings chains the Wireless page
// after the Exam Mode page unless the link mode is 1.
#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/link/link_test_support.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kKeyLists = 83, kKeyMatrices = 88;
// Soft keys count from 0, so this is the fourth key.
constexpr int kSendSoftKey = 3;
constexpr int kScreenTimeoutMs = 5000;

// One message the calculator gave its link end.
struct TSent {
    Bytes bytes;
    int timeoutMs = 0;
    bool busy = false;   // the link-busy mark while it went
};

// Puts recorders in place of the link ends: Cable() decides whether a PC seems connected, and what
// the screens send is collected in Sent(). Both are static, so the callbacks reach them without
// capturing the fixture.
class ScreenSends : public KeyedStartedCalculator {
protected:
    void SetUp() override
    {
        KeyedStartedCalculator::SetUp();
        // The record outlives a test, so it must be emptied and the cable plugged in again before
        // each one.
        Sent().clear();
        Cable() = true;
        TLinkEnds ends;
        ends.connected = [] { return Cable(); };
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int timeoutMs, int) {
            // The busy mark is read here, during the send, because it is down again by the time
            // the key press returns.
            Sent().push_back({Bytes(bytes, bytes + size), timeoutMs, LinkBusy()});
            // Answering the full size reports that every byte went.
            return size;
        };
        SetLinkEnds(ends);
    }
    void TearDown() override
    {
        // At most four boxes are closed, so one that stays in focus can't hang the teardown.
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxOk();
        // Takes the recorders out again before the calculator is torn down, so they don't stay
        // installed for later tests.
        ResetLinkEnds();
        KeyedStartedCalculator::TearDown();
    }
    static std::vector<TSent> &Sent()
    {
        static std::vector<TSent> sent;
        return sent;
    }
    static bool &Cable()
    {
        static bool cable = true;
        return cable;
    }
    void EnterOnHome(const char16_t *line)
    {
        Type(line);
        Press(kKeyEnter);
    }
    void SavePicture(const std::string &name)
    {
        // Paints first so that the pixels written below show the current screen.
        Paint();
        CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/screen_sends", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
    // The name and type of the one object sent.
    void ExpectOneObject(const std::u16string &name, int type)
    {
        // Has to stop here on a wrong count, since the lines below read Sent()[0].
        ASSERT_EQ(Sent().size(), 1u);
        std::u16string sentName;
        int sentType = -1;
        const Bytes data = ObjectData(Sent()[0].bytes, &sentName, &sentType);
        EXPECT_EQ(sentName, name);
        EXPECT_EQ(sentType, type);
        EXPECT_FALSE(data.empty());
        EXPECT_EQ(Sent()[0].timeoutMs, kScreenTimeoutMs);
        EXPECT_TRUE(Sent()[0].busy) << "the link is busy while the object goes";
        EXPECT_FALSE(LinkBusy()) << "and free again once it went";
    }
};

struct TCatalogCase {
    const char *name;
    int key;
    const char16_t *stored;   // typed on Home first
    const char16_t *sent;
    int type;
};

// Runs both catalog tests once for each catalog, with a variable stored from Home beforehand.
class CatalogSends : public ScreenSends, public testing::WithParamInterface<TCatalogCase> {};

// Each text stores its value in the variable named after the arrow; the last number is the object
// type expected in the sent bytes.
const TCatalogCase kCatalogCases[] = {
    {"Lists", kKeyLists, u"{1,2,3}\u25B6L1", u"L1", 3},
    {"Matrices", kKeyMatrices, u"[[1,2],[3,4]]\u25B6M1", u"M1", 4},
};

TEST_P(CatalogSends, TheSelectedHomeVariableGoesWithTheLinkBusy)
{
    const TCatalogCase &c = GetParam();
    EnterOnHome(c.stored);
    // No arrow key follows, so the variable just stored has to be on the row selected when the
    // catalog opens.
    Press(c.key);
    ASSERT_EQ(SoftLabel(kSendSoftKey), u"Send");
    // A fatal failure inside the helper would only leave the helper; the wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSendSoftKey));
    ExpectOneObject(c.sent, c.type);
}

TEST_P(CatalogSends, NothingGoesWithoutACable)
{
    const TCatalogCase &c = GetParam();
    // Unplugged before the catalog opens, so the screen never sees a cable.
    Cable() = false;
    EnterOnHome(c.stored);
    Press(c.key);
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSendSoftKey));
    EXPECT_TRUE(Sent().empty());
    // The press must not leave the link marked busy when nothing went.
    EXPECT_FALSE(LinkBusy());
}

INSTANTIATE_TEST_SUITE_P(HomeVariables, CatalogSends, testing::ValuesIn(kCatalogCases),
                         [](const testing::TestParamInfo<TCatalogCase> &info) { return info.param.name; });

TEST_F(ScreenSends, TheAppLibrarySendsTheSelectedAppWithTheLinkBusy)
{
    Press(kKeyApps);
    const CApp *app = applib::SelectedApp();
    ASSERT_NE(app, nullptr);
    // Copies the name before the send, for the comparison afterwards.
    const std::u16string name = app->Name();
    ASSERT_EQ(SoftLabel(kSendSoftKey), u"Send");
    SavePicture("AppLibrarySend.png");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSendSoftKey));
    ExpectOneObject(name, 2);
}

TEST_F(ScreenSends, WithoutACableTheAppLibraryOffersNoSend)
{
    Cable() = false;
    Press(kKeyApps);
    ASSERT_NE(applib::SelectedApp(), nullptr);
    // The App Library drops the label without a cable; the key is pressed all the same to show
    // that the empty place does nothing.
    EXPECT_EQ(SoftLabel(kSendSoftKey), u"");
    ASSERT_NO_FATAL_FAILURE(SoftKey(kSendSoftKey));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ScreenSends, HomeSettingsChainsTheWirelessPageUnlessTheLinkModeIsOne)
{
    struct Case {
        int linkMode;
        int pages;   // Home Settings 1 and 2, Exam Mode, then Wireless
    };
    for (const Case c : {Case{0, 4}, Case{1, 3}, Case{2, 4}}) {
        // Set before the form opens, because the page count is read as soon as it is on show.
        System().linkMode = static_cast<std::uint8_t>(c.linkMode);
        Press(kKeyHomeSettings);
        auto *form = dynamic_cast<Cdialog *>(m_context->Desktop()->Focus());
        ASSERT_NE(form, nullptr) << "link mode " << c.linkMode;
        EXPECT_EQ(form->PageCount(), c.pages) << "link mode " << c.linkMode;
        if (c.linkMode == 1) {
            // Pages count from 0: with three pages this goes to page 2, the Exam Mode page, which
            // is last when Wireless isn't chained.
            form->GoToPage(c.pages - 1);
            SavePicture("HomeSettingsLastPageLinkMode1.png");
        }
        // Leaves the form so that the next round opens it anew under its own link mode.
        System().GoHome();
    }
}

} // namespace
