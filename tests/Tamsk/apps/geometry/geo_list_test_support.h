// The Geometry app switched to its Symbolic or Numeric view, driven by
// queued keys, typed text and taps.
#pragma once

#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include <filesystem>
#include <string>

namespace list_test {

// Shows one of the two Geometry list views and drives it, then reads back its rows, entry line and
// dialogs. Keys and typed text go through the event queue, while pointer events are handed
// straight to the view. Open must come first, because the pointer and row helpers use the view
// pointer it stores. Shift and Alpha are expressed by adding their offset to a key code, as in
// kKeyDown + kShift.
inline constexpr int kShift = 51;
inline constexpr int kAlpha = 102;
inline constexpr int kMinus = 45;
inline constexpr int kPlus = 50;
inline constexpr int kKeyView = 9;
inline constexpr int kSymbolic = 0;
inline constexpr int kNumeric = 2;

} // namespace list_test

class GeoListTest : public GeometryTest {
protected:
    void Open(int viewIndex)
    {
        ASSERT_TRUE(system->ShowAppView(viewIndex, nullptr));
        // Looked up again on each call, because a test may open the other view and must not keep
        // the pointer to the earlier one.
        view = geometry::CurrentListView();
        ASSERT_NE(view, nullptr);
        Paint();
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // Types a text into the open row and commits it with Enter.
    void Commit(const char16_t *text)
    {
        Type(text);
        Key(kKeyEnter);
    }
    // The type can also be a long press or a finger-up, so the same helper begins and ends the
    // gestures around a drag.
    void Tap(int x, int y, int type = kEventTap)
    {
        TEvent event;
        event.type = type;
        event.x = static_cast<std::int16_t>(x);
        event.y = static_cast<std::int16_t>(y);
        view->OnPointer(&event, false);
    }
    // The middle of row r's pixels.
    int RowY(int r) const { return CGeoView::kTop + CGeoView::kRowHeight * r + 13 - view->Scroll(); }
    // A missing command line and a line without text both read as empty.
    std::u16string EntryText()
    {
        CCommandLine *line = SystemCommandLine();
        return line && line->Text() ? line->Text() : u"";
    }
    std::string CopyText()
    {
        TTextBuffer buffer;
        EXPECT_TRUE(view->Copy(buffer));
        return app_test::Narrow(buffer.text ? buffer.text : u"");
    }
    // Null unless a message box has the focus, so a non-null result proves both that it opened and
    // that keys will reach it.
    CMessageBox *Message() { return dynamic_cast<CMessageBox *>(g_desktop->Focus()); }
    CChoose2 *Box() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    // 0 selects the first text and 1 the second; any other number gives the detail.
    std::string RowText(int r, int which)
    {
        TGeoRowTexts row;
        view->GetRow(r, row);
        return app_test::Narrow(which == 0 ? row.first : which == 1 ? row.second : row.detail);
    }
    void SaveListPng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }

    CGeoView *view = nullptr;
};
