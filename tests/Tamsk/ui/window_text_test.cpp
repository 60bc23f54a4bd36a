// A window's own text: made on the first attach and owned by the window,
// filled by a builder within its room, started afresh on every attach; a
// buffer the window holds for another user is never written.
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/window.h"
#include "Tamsk/ui/windows/window_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowText, TheFirstAttachMakesTheWindowsTextAndLaterOnesStartItAgain)
{
    Cwindow window(40, 20);
    ASSERT_EQ(window.ownedBuffer, nullptr);
    char16_t unused[1];
    TTextBuilder builder(unused, 0);
    AttachToWindowText(builder, window);
    ASSERT_NE(window.ownedBuffer, nullptr);
    EXPECT_TRUE(window.flags & kFlagOwnsBuffer) << "the window frees its text";
    const auto *text = static_cast<const char16_t *>(window.ownedBuffer);
    EXPECT_EQ(builder.start, text);
    EXPECT_EQ(builder.room, WindowTextRoom);

    const std::u16string sixty(60, u'w');
    builder.AppendText(sixty.c_str());
    EXPECT_EQ(std::u16string(text), sixty.substr(0, WindowTextRoom)) << "fifty units and the terminator";

    AttachToWindowText(builder, window);
    EXPECT_EQ(window.ownedBuffer, text) << "the same buffer";
    EXPECT_EQ(text[0], 0) << "started afresh";
    builder.AppendText(u"Page 2");
    EXPECT_EQ(std::u16string(text), u"Page 2");
}

TEST(WindowText, ABufferOfAnotherUserIsLeftAlone)
{
    Cwindow window(40, 20);
    char16_t data[3] = {u'u', u's', 0};
    window.ownedBuffer = data;   // as a choose box keeps its caller's data
    char16_t unused[1];
    TTextBuilder builder(unused, 0);
    AttachToWindowText(builder, window);
    builder.AppendText(u"title");
    EXPECT_EQ(builder.room, 0);
    EXPECT_EQ(std::u16string(data), u"us");
    EXPECT_EQ(window.ownedBuffer, data);
    window.ownedBuffer = nullptr;
}
