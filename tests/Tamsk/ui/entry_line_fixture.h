// A desktop with a soft-key row, a view and the system's entry line along
// the bottom with the focus; the clipboard and the change hook are recorded.
#pragma once

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"

#include <string>

class EntryLineTest : public StandardWindowsTest {
protected:
    static inline CCommandLine *s_line = nullptr;
    static inline std::u16string s_clipboard;
    static inline int s_changes = 0;

    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        // The plain form, whatever a started system installed before.
        savedTreeHooks = EntryTreeHooks();
        SetEntryTreeHooks({});
        s_clipboard.clear();
        s_changes = 0;
        line = std::make_unique<CCommandLine>(desktop.get(), 0, kScreenHeight - 25, kScreenWidth, 4);
        s_line = line.get();
        desktop->MoveChild(line.get(), 0);   // over the view
        line->flags |= kEntryTopRule;
        line->changeHook = [](CCommandLine *) { ++s_changes; };
        line->UpdateHeight();
        TUiServices &services = UiServices();
        services.systemCommandLine = [] { return s_line; };
        services.resetEntrySelection = [] { s_line->ResetInputState(); };
        services.setClipboardText = [](const char16_t *text) { s_clipboard = text; };
        desktop->SetFocus(line.get());
    }
    void TearDown() override
    {
        line.reset();
        s_line = nullptr;
        SetEntryTreeHooks(savedTreeHooks);
        StandardWindowsTest::TearDown();
    }

    std::u16string LineText() const { return line->Text(); }
    static std::string Utf8(const std::u16string &text)
    {
        std::string out;
        for (char16_t c : text)
            out += c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(int(c));
        return out;
    }

    std::unique_ptr<CCommandLine> line;
    TEntryTreeHooks savedTreeHooks;
};
