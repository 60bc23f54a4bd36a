/*
 * Checks that ShowMessageText hands its text, callback and enter-only flag to the maker last set
 * with SetMessageBoxMaker and returns that maker's box, or null when none is set. The maker is
 * shared state, so the test clears it at both ends.
 */
#include "Tamsk/language/interpreter/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TShown {
    std::u16string text;
    TMessageCloseCallback onClose = nullptr;
    bool onlyEnter = false;
    int count = 0;
};
TShown g_shown;
int g_box;

void *FakeMaker(const char16_t *text, TMessageCloseCallback onClose, bool onlyEnter)
{
    // The old count is read before the record is replaced, so the count alone carries over between
    // calls.
    g_shown = {text, onClose, onlyEnter, g_shown.count + 1};
    return &g_box;
}

int Closed(void *, int result, int) { return result; }

} // namespace

TEST(MessageText, GoesToTheInstalledMakerOnly)
{
    SetMessageBoxMaker(nullptr);
    EXPECT_EQ(ShowMessageText(u"lost", Closed, false), nullptr) << "no UI: nothing shown";

    SetMessageBoxMaker(FakeMaker);
    EXPECT_EQ(ShowMessageText(u"Error: Syntax Error", Closed, true), &g_box);
    EXPECT_EQ(g_shown.text, u"Error: Syntax Error");
    EXPECT_EQ(g_shown.onClose, &Closed);
    EXPECT_TRUE(g_shown.onlyEnter);
    EXPECT_EQ(ShowMessageText(nullptr, nullptr, false), &g_box);
    EXPECT_EQ(g_shown.text, u"") << "a null text shows an empty box";
    EXPECT_FALSE(g_shown.onlyEnter);
    EXPECT_EQ(g_shown.count, 2);
    SetMessageBoxMaker(nullptr);
}
