// The message box: its answers to keys and soft keys, the text it keeps and
// wraps, its size with an icon, and the order of deletion and callback.
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/text/fonts.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"

namespace {

// What the last callback reported. The members are static because the callback is a free function
// with no access to the fixture.
struct TAnswer {
    static inline int result = -1, calls = 0;
    static inline Cwindow *owner = nullptr;
    static inline bool boxGone = false;
};

int RecordAnswer(Cwindow *owner, int result, int)
{
    TAnswer::result = result;
    ++TAnswer::calls;
    TAnswer::owner = owner;
    // Judged by the focus: if the focused window is no message box, or there is none, the box
    // counts as gone. Recorded inside the callback, because afterwards the order of deletion and
    // callback could no longer be told.
    TAnswer::boxGone = !dynamic_cast<CMessageBox *>(g_desktop->Focus());
    return 0;
}

class MessageBoxTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        TAnswer::result = -1;
        TAnswer::calls = 0;
        TAnswer::owner = nullptr;
    }
    // The modal answer: dispatch queued events until the callback ran.
    int RunUntilAnswered(std::initializer_list<int> keys)
    {
        // TAnswer::calls must be 0 on entry; otherwise nothing is dispatched and the result of the
        // previous box is returned. Each key is posted only after the one before it was handled
        // without an answer.
        for (int key : keys) {
            queue->Post(nullptr, kEventKey, key);
            // Stops at the first answer even if events remain, so they are not delivered to the
            // windows below the closed box.
            while (queue->Count() > 0 && TAnswer::calls == 0)
                queue->DispatchPending(nullptr);
            if (TAnswer::calls)
                break;
        }
        return TAnswer::result;
    }
};

TEST_F(MessageBoxTest, ErrorMessageClosesOnAnyKeyWithOne)
{
    // A box without confirmation has a single answer: even Esc and On give 1, where a confirmation
    // gives 0.
    for (int key : {int(kKeyOn), int(kKeyEsc), int(kKeyEnter), 42}) {
        TAnswer::calls = 0;
        CMessageBox *box = ShowMessage(675, ErrorIcon(), RecordAnswer, false);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::u16string(box->Text()), u"Error: Syntax Error");
        EXPECT_EQ(Focus(), box);
        EXPECT_EQ(RunUntilAnswered({key}), 1) << "key " << key;
        EXPECT_EQ(TAnswer::owner, view.get());
        EXPECT_TRUE(TAnswer::boxGone) << "the callback runs after the deletion";
        EXPECT_EQ(Focus(), view.get());
        // The box puts its soft keys over the owner's menu; a depth of 0 shows that they were
        // taken off again.
        EXPECT_EQ(menu->Depth(), 0);
    }
}

TEST_F(MessageBoxTest, ConfirmationAnswersByKey)
{
    struct TCase {
        int key;
        int result;
    };
    const TCase cases[] = {{kKeyEnter, 1}, {kKeyEsc, 0}, {kKeyOn, 0}};
    for (const TCase &c : cases) {
        TAnswer::calls = 0;
        ASSERT_NE(CMessageBoxNew(u"Are you sure you want to delete all items?", QuestionIcon(),
                                 RecordAnswer, true),
                  nullptr);
        EXPECT_EQ(RunUntilAnswered({c.key}), c.result) << "key " << c.key;
    }
}

TEST_F(MessageBoxTest, ConfirmationSoftKeysAndDigit)
{
    CMessageBox *box = CMessageBoxNew(u"Delete?", QuestionIcon(), RecordAnswer, true);
    ASSERT_NE(box, nullptr);
    // A confirmation swallows a key that is no answer: it flashes once, stays open and keeps the
    // focus.
    Key(42);   // the digit 1
    EXPECT_EQ(TAnswer::calls, 0);
    EXPECT_EQ(Focus(), box);
    EXPECT_EQ(s_flashes, 1);
    char16_t scratch[11];
    EXPECT_EQ(std::u16string(menu->current.keys[0]->Label(scratch)), u"Cancel");
    menu->PressKey(0);
    EXPECT_EQ(TAnswer::result, 0);
    TAnswer::calls = 0;
    // The first box is gone after its soft key was pressed, so the OK key needs a new one.
    ASSERT_NE(CMessageBoxNew(u"Delete?", QuestionIcon(), RecordAnswer, true), nullptr);
    EXPECT_EQ(std::u16string(menu->current.keys[5]->Label(scratch)), u"OK");
    menu->PressKey(5);
    EXPECT_EQ(TAnswer::result, 1);
    EXPECT_EQ(menu->Depth(), 0);
}

TEST_F(MessageBoxTest, TitleAndBodyJoinAndSixParagraphsShowFive)
{
    CMessageBox *joined = CMessageBoxNew2(u"Title", u"body text", nullptr, nullptr, false);
    ASSERT_NE(joined, nullptr);
    // Title and body are kept as one text with a space between them.
    EXPECT_EQ(std::u16string(joined->Text()), u"Title body text");
    joined->Close(1);

    CMessageBox *box = CMessageBoxNew(u"One\nTwo\nThree\nFour\nFive\nSix", nullptr, nullptr, false);
    ASSERT_NE(box, nullptr);
    // The sixth paragraph is dropped, and the height follows the lines shown: with a line of 16
    // pixels, 5 * 16 + 7 = 87.
    EXPECT_EQ(box->LineCount(), 5);
    EXPECT_EQ(box->height, 5 * GetFontHeight(SystemTextSize()) + 7);
    EXPECT_EQ(box->x, (320 - box->width) / 2);
    EXPECT_EQ(box->y, (240 - box->height) / 2);
    box->Close(1);

    std::u16string longText(300, u'x');
    CMessageBox *cut = CMessageBoxNew2(longText.c_str(), u"more", nullptr, nullptr, false);
    // Of the 300 characters and the body, only the first 127 are kept.
    EXPECT_EQ(std::u16string(cut->Text()).size(), 127u);
    cut->Close(1);
}

TEST_F(MessageBoxTest, IconDoublesWhenTheLineIsAsTall)
{
    CMessageBox *normal = ShowMessage(675, ErrorIcon(), nullptr, false);
    EXPECT_EQ(normal->IconScale(), 1) << "no text size reaches 38 px";
    normal->Close(1);
    // An icon no taller than the line is drawn at twice its size.
    int line = GetFontHeight(SystemTextSize());
    // The icon only points at these pixels, so both must stay alive until the box is closed.
    std::vector<std::uint16_t> pixels(std::size_t(10 * line), 0x7C00);
    TBitmap icon;
    icon.width = 10;
    icon.height = line;
    // The stride is in bytes: 10 pixels of 2 bytes each.
    icon.stride = 20;
    icon.pixels = pixels.data();
    CMessageBox *big = CMessageBoxNew(u"x", &icon, nullptr, false);
    EXPECT_EQ(big->IconScale(), 2);
    // The doubled icon sets the height, not the single line of text: with a line of 16 pixels, 32
    // + 4 + 7 = 43.
    EXPECT_EQ(big->height, 2 * line + 4 + 7);
    // The box is unhidden and the desktop's unchanged mark removed before painting, because the
    // count below reads the pixels really drawn.
    big->flags &= ~kFlagHidden;
    desktop->flags &= ~kDesktopUnchanged;
    desktop->PaintTree();
    int red = 0;
    for (int j = 0; j < big->height; ++j)
        for (int i = 0; i < big->width; ++i)
            red += desktop->Row(big->y + j)[big->x + i] == 0x7C00;
    // Each source pixel becomes four: 10 * line pixels turn into 20 * (2 * line). An exact match
    // also shows that nothing is clipped.
    EXPECT_EQ(red, 20 * 2 * line);
    big->Close(1);
}

TEST_F(MessageBoxTest, FillFollowsTheOwnerBackground)
{
    CMessageBox *box = ShowMessage(675, nullptr, nullptr, false);
    EXPECT_EQ(box->background, ThemeColour(kThemePopupBackground));
    box->Close(1);
    // The owner's colour is not copied; it only decides which of two theme colours the box takes.
    // The choice is made when a box is created, hence the new box after the change.
    view->background = 0x1234;
    box = ShowMessage(675, nullptr, nullptr, false);
    EXPECT_EQ(box->background, ThemeColour(kThemeBackground));
    box->Close(1);
}

TEST_F(MessageBoxTest, BoxPng)
{
    ASSERT_NE(CMessageBoxNew(u"Are you sure you want to delete all items?", QuestionIcon(),
                             nullptr, true),
              nullptr);
    SavePng("std_message_box.png");
    Key(kKeyEsc);
    ASSERT_NE(ShowMessage(675, ErrorIcon(), nullptr, false), nullptr);
    // Opened over the error box, so the first picture shows both. Esc then closes only the upper
    // one, and the error box is left for the next picture.
    ASSERT_NE(CMessageBoxNew2(u"Name already in use", u"Choose another name for the variable.",
                              WarningIcon(), nullptr, false),
              nullptr);
    SavePng("std_message_icons.png");
    Key(kKeyEsc);
    SavePng("std_message_error.png");
    Key(kKeyEsc);
    EXPECT_EQ(Focus(), view.get());
}

TEST_F(MessageBoxTest, PlotBoxPaintsOnlyWhenMarked)
{
    auto *box = new CFFMessageBox(nullptr, u"Curtain", nullptr, nullptr, 1);
    EXPECT_TRUE(box->flags & kMessageConfirm);
    box->Paint();
    EXPECT_FALSE(box->flags & kFlagNeedsRepaint);
    // Paints over the box behind its back: if this colour survives the next Paint, that call drew
    // nothing. Rect counts from the box's corner, Row from the screen's, so the check adds box->x
    // and box->y.
    box->Rect(0, 0, box->width, box->height, 0x001F, 0x001F);
    box->Paint();
    EXPECT_EQ(desktop->Row(box->y + 3)[box->x + 3], 0x001F) << "not repainted";
    box->Close(1);
}

} // namespace
