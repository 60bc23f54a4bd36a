// A page described with DialogPage() holds each part in its own slot (the
// counts from the arrays given), and every part left out keeps the value of
// a default TDialogPage; the description is usable at compile time.
#include "Tamsk/ui/forms/dialog_page_builder.h"

#include "Tamsk/ui/popups/menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The elements stay empty because the tests look only at the arrays' addresses and lengths. The
// lengths differ, so a count taken from the wrong array is noticed.
constexpr TDialogChoose kChooses[3] = {};
constexpr TDialogCheck kChecks[2] = {};
constexpr TDialogEdit kEdits[4] = {};
constexpr TDialogLabel kLabels[1] = {};
const TDialogPage kNextPage{};
const TMenuDef kMenu{};

// This and the three functions below are compared by address and never run here.
int Event(Cdialog *, int, void *, int) { return 0; }
bool Closed(Cdialog *, bool) { return true; }
const char16_t *Title(Cdialog *, std::uint32_t, char16_t *, int) { return u""; }
bool DrawLabel(Cdialog *, const TDialogText *, int, int, int, int, int, bool) { return false; }

// Being constexpr, the whole chain and its conversion to a page must work during compilation.
// Edits() is given 2 explicitly, which overrides the array's length of 4.
constexpr TDialogPage kSetupPage = DialogPage(dialog_page::kStatusRoom, kDialogCheck)
                                       .Chooses(kChooses)
                                       .Checks(kChecks)
                                       .Edits(kEdits, 2)
                                       .Event(Event)
                                       .Title(Title, 1352)
                                       .Help(90);
// A mismatch in these checks stops the build instead of failing a test run.
static_assert(kSetupPage.chooseCount == 3 && kSetupPage.chooses == kChooses);
static_assert(kSetupPage.checkCount == 2 && kSetupPage.checks == kChecks);
static_assert(kSetupPage.editCount == 2 && kSetupPage.edits == kEdits);
static_assert(kSetupPage.labelCount == 0 && kSetupPage.labels == nullptr);
static_assert(kSetupPage.flags == dialog_page::kStatusRoom);
static_assert(kSetupPage.initialKind == kDialogCheck && kSetupPage.initialIndex == 0);
// Title() fills two slots, the hook and the user data passed to it, so 1352 arrives without a call
// to UserData().
static_assert(kSetupPage.userData == 1352 && kSetupPage.helpTopic == 90);
static_assert(kSetupPage.closeHook == nullptr && kSetupPage.menu == nullptr && kSetupPage.next == nullptr);

// Each row sets one part on a page that has only its flags and first field
// kind: the page differs from a default page in that part only.
TEST(DialogPageBuilder, EachPartLandsInItsOwnSlotAndTheRestKeepsTheDefaults)
{
    const TDialogPage d;
    // The initial kind is set here so that each row can also check that adding a part does not
    // disturb it.
    const TDialogPage base = DialogPage(0, kDialogCheck);
    // Each row builds on its own copy of the base page, so a part set in one row cannot leak into
    // another.
    const struct {
        const char *name;
        TDialogPage page;
    } cases[] = {
        {"labels", TDialogPageBuilder{base}.Labels(kLabels, 1)},
        {"chooses", TDialogPageBuilder{base}.Chooses(kChooses)},
        {"checks", TDialogPageBuilder{base}.Checks(kChecks)},
        {"edits", TDialogPageBuilder{base}.Edits(kEdits)},
        {"initialIndex", TDialogPageBuilder{base}.InitialIndex(2)},
        {"previous", TDialogPageBuilder{base}.Previous(&kNextPage)},
        {"next", TDialogPageBuilder{base}.Next(&kNextPage)},
        {"event", TDialogPageBuilder{base}.Event(Event)},
        {"closeHook", TDialogPageBuilder{base}.Closes(Closed)},
        {"title", TDialogPageBuilder{base}.Title(Title, 7)},
        {"userData", TDialogPageBuilder{base}.UserData(7)},
        {"helpTopic", TDialogPageBuilder{base}.Help(12)},
        {"labelHook", TDialogPageBuilder{base}.LabelHook(DrawLabel)},
        {"menu", TDialogPageBuilder{base}.Menu(&kMenu)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TDialogPage &p = c.page;
        // The row's name decides which single slot is expected to differ, so it must match the
        // strings compared below exactly.
        const std::string part = c.name;
        EXPECT_EQ(p.flags, d.flags);
        EXPECT_EQ(p.labelCount, part == "labels" ? 1u : 0u);
        EXPECT_EQ(p.labels, part == "labels" ? kLabels : nullptr);
        EXPECT_EQ(p.chooseCount, part == "chooses" ? 3u : 0u);
        EXPECT_EQ(p.chooses, part == "chooses" ? kChooses : nullptr);
        EXPECT_EQ(p.checkCount, part == "checks" ? 2u : 0u);
        EXPECT_EQ(p.checks, part == "checks" ? kChecks : nullptr);
        EXPECT_EQ(p.editCount, part == "edits" ? 4u : 0u);
        EXPECT_EQ(p.edits, part == "edits" ? kEdits : nullptr);
        EXPECT_EQ(p.initialKind, std::uint32_t(kDialogCheck));
        EXPECT_EQ(p.initialIndex, part == "initialIndex" ? 2u : 0u);
        // Both links use the same target page, but a swap would still be caught because the other
        // link must stay null.
        EXPECT_EQ(p.previous, part == "previous" ? &kNextPage : nullptr);
        EXPECT_EQ(p.next, part == "next" ? &kNextPage : nullptr);
        EXPECT_EQ(p.event, part == "event" ? Event : nullptr);
        EXPECT_EQ(p.closeHook, part == "closeHook" ? Closed : nullptr);
        EXPECT_EQ(p.title, part == "title" ? Title : nullptr);
        // Two rows expect 7 here, since Title() stores its second argument in the same slot as
        // UserData().
        EXPECT_EQ(p.userData, part == "title" || part == "userData" ? 7u : 0u);
        // Compared with the default page and not with 0, so the test does not depend on what the
        // default help topic is.
        EXPECT_EQ(p.helpTopic, part == "helpTopic" ? 12u : d.helpTopic);
        EXPECT_EQ(p.labelHook, part == "labelHook" ? DrawLabel : nullptr);
        EXPECT_EQ(p.menu, part == "menu" ? &kMenu : nullptr);
    }
}

} // namespace
