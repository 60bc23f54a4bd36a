// The clipboard popup of the shifted Menu key on a started calculator: what
// it lists, pasting into the entry line, deleting entries with and without
// confirmation, and the Show key's read-only viewer.
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/home/menus/clipboard_popup.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/Tamsk/home/keyed_home_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kKeyShiftMenu = 64, kKeyClear = 55;
constexpr int kSoftShow = 3, kSoftOk = 5;
constexpr std::uint32_t kStringShow = 87, kStringDeleteItem = 1680, kStringDeleteAll = 1681;

using Texts = std::vector<std::u16string>;

char16_t *Owned(const std::u16string &text)
{
    auto *out = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
    std::memcpy(out, text.c_str(), 2 * (text.size() + 1));
    return out;
}

class ClipboardPopup : public KeyedHomeTest {
protected:
    void SetUp() override
    {
        KeyedHomeTest::SetUp();
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxCancel();
        toolmenu::CloseMenu();
        KeyedHomeTest::TearDown();
    }
    void SoftKey(int index)
    {
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->current.keys[index], nullptr);
        menu->current.keys[index]->Press(index);
        Drain();
    }
    // The clipboard "clip" and the entry texts "new" (newest) and "old".
    void Fill()
    {
        system->SetClipboardText(const_cast<char16_t *>(u"clip"), false, true);
        system->PushEntryText(Owned(u"old"));
        system->PushEntryText(Owned(u"new"));
    }
    static CChoose2 *Popup()
    {
        auto *box = dynamic_cast<CChoose2Centered *>(g_desktop->Focus());
        return box && box == clipboardPopup::ClipboardPopupBox() ? box : nullptr;
    }
    // The rows of the popup in focus (empty: no popup in focus).
    static Texts Rows()
    {
        Texts rows;
        if (CChoose2 *box = Popup())
            for (int i = 0; i < box->Count(); ++i)
                rows.push_back(box->GetEntryText(i) ? box->GetEntryText(i) : u"<null>");
        return rows;
    }
    // The clipboard's text, then the four entry texts ("-" for none).
    Texts Stored()
    {
        Texts out;
        bool owned = false;
        const char16_t *clip = ClipboardRecordText(system->clipboard, &owned);
        out.push_back(clip ? clip : u"-");
        if (owned)
            std::free(const_cast<char16_t *>(clip));
        for (const char16_t *text : system->entryHistory)
            out.push_back(text ? text : u"-");
        return out;
    }
    // Answers the confirmation on show; its text, or "<none>".
    static std::u16string Answer(bool yes)
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        if (!box)
            return u"<none>";
        std::u16string text = box->Text();
        if (yes)
            MessageBoxOk();
        else
            MessageBoxCancel();
        return text;
    }

};

TEST_F(ClipboardPopup, ListsTheClipboardThenTheEntryTextsNewestFirst)
{
    Fill();
    Press(kKey2);
    Press(kKeyShiftMenu);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Rows(), (Texts{u"clip", u"new", u"old"}));
    EXPECT_EQ(Popup()->Selection(), 0);
    // The soft-key row is the popup's while it is open, and goes with it.
    ASSERT_NE(SystemMenu(), nullptr);
    const TMenuKey *show = SystemMenu()->current.keys[kSoftShow];
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->stringId, kStringShow);
    Press(kKeyEsc);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"2");
    EXPECT_NE(SystemMenu()->current.keys[kSoftShow], show);
}

TEST_F(ClipboardPopup, WithNoEntryNothingOpens)
{
    // An empty clipboard text and empty entry texts are no entries.
    system->PushEntryText(Owned(u""));
    Press(kKey2);
    Cwindow *before = g_desktop->Focus();
    Press(kKeyShiftMenu);
    EXPECT_EQ(g_desktop->Focus(), before);
    EXPECT_EQ(clipboardPopup::ClipboardPopupBox(), nullptr);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"2");
}

// Enter or OK pastes the selected entry at the entry line's cursor.
TEST_F(ClipboardPopup, ChoosingAnEntryPastesItIntoTheEntryLine)
{
    struct TCase {
        bool typedFirst;
        int downs;
        bool okKey;
        const char16_t *line;
    };
    const TCase cases[] = {
        {true, 0, false, u"2clip"},
        {true, 1, true, u"2new"},
        {true, 2, false, u"2old"},
        {false, 0, true, u"clip"},
        {false, 2, false, u"old"},
    };
    Fill();
    for (const TCase &c : cases) {
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
        if (c.typedFirst)
            Press(kKey2);
        Press(kKeyShiftMenu);
        ASSERT_NE(Popup(), nullptr) << c.downs;
        for (int i = 0; i < c.downs; ++i)
            Press(kKeyDown);
        if (c.okKey)
            SoftKey(kSoftOk);
        else
            Press(kKeyEnter);
        EXPECT_EQ(Popup(), nullptr) << c.downs;
        EXPECT_EQ(std::u16string(system->commandLine.Text()), c.line) << c.downs << " ok " << c.okKey;
        // A paste changes nothing stored.
        EXPECT_EQ(Stored(), (Texts{u"clip", u"new", u"old", u"-", u"-"}));
    }
}

// The delete keys ask first; only a yes deletes, and the later entry texts
// move up over a deleted one.
TEST_F(ClipboardPopup, DeleteKeysAskThenDelete)
{
    struct TCase {
        int downs;
        int key;
        bool yes;
        std::uint32_t question;
        Texts rows;     // after the answer
        Texts stored;   // clipboard, then the four entry texts
    };
    const TCase cases[] = {
        {0, kKeyBackspace, true, kStringDeleteItem, {u"new", u"old"}, {u"-", u"new", u"old", u"-", u"-"}},
        {1, kKeyShiftBackspace, true, kStringDeleteItem, {u"clip", u"old"}, {u"clip", u"old", u"-", u"-", u"-"}},
        {2, kKeyBackspace, true, kStringDeleteItem, {u"clip", u"new"}, {u"clip", u"new", u"-", u"-", u"-"}},
        {1, kKeyBackspace, false, kStringDeleteItem, {u"clip", u"new", u"old"},
         {u"clip", u"new", u"old", u"-", u"-"}},
        {1, kKeyClear, false, kStringDeleteAll, {u"clip", u"new", u"old"}, {u"clip", u"new", u"old", u"-", u"-"}},
        {1, kKeyClear, true, kStringDeleteAll, {}, {u"-", u"-", u"-", u"-", u"-"}},
    };
    for (const TCase &c : cases) {
        toolmenu::CloseMenu();
        system->SetClipboardObject(nullptr, false, true);
        for (char16_t *&text : system->entryHistory) {
            std::free(text);
            text = nullptr;
        }
        Fill();
        HomeScreen::OpenHomeView();
        system->commandLine.Clear();
        Press(kKeyShiftMenu);
        ASSERT_NE(Popup(), nullptr);
        for (int i = 0; i < c.downs; ++i)
            Press(kKeyDown);
        Press(c.key);
        EXPECT_EQ(Answer(c.yes), UiString(c.question)) << c.key << " row " << c.downs;
        EXPECT_EQ(Rows(), c.rows) << c.key << " row " << c.downs << " yes " << c.yes;
        EXPECT_EQ(Stored(), c.stored) << c.key << " row " << c.downs << " yes " << c.yes;
        // Nothing was typed on the way; the popup stays at the row it was at.
        EXPECT_EQ(std::u16string(system->commandLine.Text()), u"");
        if (!c.rows.empty()) {
            ASSERT_NE(Popup(), nullptr);
            EXPECT_EQ(Popup()->Selection(), std::min(c.downs, int(c.rows.size()) - 1));
        }
    }
}

// Deleting the last entry closes the popup, and the focus is the entry
// line's again: a later key types there.
TEST_F(ClipboardPopup, ClosesWhenTheLastEntryGoes)
{
    system->PushEntryText(Owned(u"only"));
    Press(kKey2);
    Cwindow *line = g_desktop->Focus();
    Press(kKeyShiftMenu);
    ASSERT_EQ(Rows(), Texts{u"only"});
    Press(kKeyBackspace);
    EXPECT_EQ(Answer(true), UiString(kStringDeleteItem));
    EXPECT_EQ(clipboardPopup::ClipboardPopupBox(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), line);
    EXPECT_EQ(system->entryHistory[0], nullptr);
    Press(kKey2);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"22");
    // Nothing is left: the key opens nothing now.
    Press(kKeyShiftMenu);
    EXPECT_EQ(g_desktop->Focus(), line);
}

// Show opens the entry in a read-only viewer; Esc closes it and the popup
// is back in focus.
TEST_F(ClipboardPopup, ShowOpensTheEntryReadOnly)
{
    Fill();
    Press(kKeyShiftMenu);
    ASSERT_NE(Popup(), nullptr);
    Press(kKeyDown);
    SoftKey(kSoftShow);
    auto *viewer = dynamic_cast<CEqw5 *>(g_desktop->Focus());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->tree, nullptr);
    char16_t *text = viewer->tree->GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"new");
    delete[] text;
    // Typing does not change what is shown.
    Press(kKey2);
    EXPECT_EQ(dynamic_cast<CEqw5 *>(g_desktop->Focus()), viewer);
    Press(kKeyEsc);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Selection(), 1);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"");
}

} // namespace
