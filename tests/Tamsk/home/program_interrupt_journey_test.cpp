// Programs run from the Program Catalog by its keys on a calculator started
// as the desktop starts one: a run that ends interrupted (KILL, a BREAK that
// no loop takes) raises the calculator's abort flag and tells no place; a
// run that fails on an error tells where through Info and leaves the flag
// down, as does a run that ends well.
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProgramInterrupt : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        CloseBoxes();
        KeyedStartedCalculator::TearDown();
    }
    CSystem *System() const { return m_context->System(); }
    void CloseBoxes()
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxOk();
    }
    void Press(int code)
    {
        m_queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && m_queue.Count() > 0; ++round)
            m_queue.DispatchPending(SystemKeyDispatcher);
    }
    std::string SoftLabel(int index)
    {
        const TMenuKey *key = System()->menu.current.keys[index];
        char16_t scratch[11] = {};
        const char16_t *text = key ? key->Label(scratch) : nullptr;
        return text ? Narrow(text) : "";
    }
    std::string BoxText()
    {
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        return box ? Narrow(box->Text()) : "<none>";
    }
    // Opens the catalog by its key, selects the program and presses Run.
    void Run(const char16_t *name)
    {
        Press(kKeyPrograms);
        ASSERT_EQ(System()->currentView, SystemViewEntry(SystemViewPrograms)) << Narrow(name);
        for (int i = 0; i < 8 && programs::SelectedEntry() && programs::SelectedEntry()->name != name; ++i)
            Press(kKeyDown);
        ASSERT_NE(programs::SelectedEntry(), nullptr) << Narrow(name);
        ASSERT_EQ(programs::SelectedEntry()->name, name) << Narrow(name);
        ASSERT_EQ(SoftLabel(kRunKey), "Run") << Narrow(name);
        const TMenuKey *run = System()->menu.current.keys[kRunKey];
        run->Press(kRunKey);
    }
};

TEST_F(ProgramInterrupt, InterruptedRunsRaiseTheAbortFlagAndFailedRunsTellWhere)
{
    ASSERT_TRUE(AddProgram(u"Halt", u"EXPORT Halt()\nBEGIN\n KILL;\n RETURN 1;\nEND;"));
    ASSERT_TRUE(AddProgram(u"Out", u"EXPORT Out()\nBEGIN\n BREAK;\n RETURN 2;\nEND;"));
    ASSERT_TRUE(AddProgram(u"Loop", u"EXPORT Loop()\nBEGIN\n LOCAL k;\n FOR k FROM 1 TO 3 DO\n  BREAK;\n END;\n "
                                    u"RETURN k;\nEND;"));
    ASSERT_TRUE(AddProgram(u"Bad", u"EXPORT Bad()\nBEGIN\n LOCAL a:={1};\n RETURN a(5);\nEND;"));
    ASSERT_TRUE(AddProgram(u"Keys", u"EXPORT Keys()\nBEGIN\n RETURN ISKEYDOWN(46);\nEND;"));
    const struct {
        const char16_t *name;
        const char *box;
        bool aborted;
        const char *info;  // empty: no Info key
    } cases[] = {
        {u"Halt", "Halt Program interrupted", true, ""},
        {u"Out", "Out Program interrupted", true, ""},
        {u"Loop", "Loop 1", false, ""},
        {u"Bad", "Bad Error: Invalid input", false, "RETURN a(5): LOCAL a:= {1}; RETURN a(5);"},
        // The desktop's host reports no key held: the On key never breaks.
        {u"Keys", "Keys 0", false, ""},
    };
    for (const auto &c : cases) {
        const std::string name = Narrow(c.name);
        System()->abortFlag = 0;
        Run(c.name);
        EXPECT_EQ(BoxText(), c.box) << name;
        EXPECT_EQ(int(System()->abortFlag), c.aborted ? 1 : 0) << name;
        EXPECT_EQ(SoftLabel(kInfoKey), *c.info ? "Info" : "") << name;
        if (*c.info) {
            System()->menu.current.keys[kInfoKey]->Press(kInfoKey);
            EXPECT_EQ(BoxText(), c.info) << name;
            MessageBoxOk();
        }
        CloseBoxes();
        System()->GoHome();
    }
}

} // namespace
