// The numbers giac prints itself, in the CAS view of a calculator started
// as the desktop starts one, typed with keys: they are formatted by the
// firmware's print engine, as on the calculator (ties of format's "f0"
// round up, at most 16 significant digits are made, never the host C
// library's), and a number too long for giac's buffer is written as a
// refusal rather than past the buffer.
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_number_print.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/process_hooks.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class CasNumberPrintJourney : public KeyedStartedCalculator {
protected:
    // The calculator starts with the hooks the firmware installs, as the
    // desktop's has them, whatever another test of the program left.
    void SetUp() override
    {
        TProcessHooks::Firmware().Restore();
        KeyedStartedCalculator::SetUp();
        m_queue.SetInputSource(true);
        m_settings = GetCasSettings();
    }
    void TearDown() override
    {
        SetCasSettings(m_settings);
        CloseMessage();
        System().GoHome();
        KeyedStartedCalculator::TearDown();
        m_hooks.Restore();
    }
    void Save(const std::string &name)
    {
        Paint();
        const CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/cas_number_print_journey", name),
            desktop->pixels, desktop->width, desktop->height, desktop->stride));
    }
    // The focused message box's text, closed; empty without one.
    std::string CloseMessage()
    {
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        const std::string text = box && box->Text() ? Narrow(box->Text()) : "";
        if (box)
            MessageBoxOk();
        return text;
    }
    // A line typed in the CAS view and entered: the answer as the view
    // shows it, or the message shown instead.
    std::string InCasView(const char16_t *line)
    {
        const int before = CasHistoryCount(System());
        Type(line);
        Press(kKeyEnter);
        const std::string message = CloseMessage();
        if (!message.empty() || CasHistoryCount(System()) == before)
            return "message: " + message;
        char16_t *text = CasServices().casValueToText(CasHistoryEntry(System(), 0)->value);
        const std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }

    const TProcessHooks m_hooks = TProcessHooks::Capture();
    TCasSettings m_settings;
};

TEST_F(CasNumberPrintJourney, GiacsNumbersArePrintedByTheFirmwaresEngine)
{
    EXPECT_TRUE(InstallCasNumberPrint()) << "giac's number printing does not reach the firmware's engine";
    Press(kKeyCas);
    const struct {
        const char16_t *typed;
        const char *shown;
    } cases[] = {
        // Ties go up, not to even as the C library has them ("2", "0.12").
        {u"format(2.5,\"f0\")", "\"3\""},
        {u"format(-2.5,\"f0\")", "\"\xE2\x88\x92" "3\""},
        {u"format(0.125,\"f2\")", "\"0.13\""},
        // At most 16 significant digits, then zeros (the C library writes
        // the double's whole expansion, 1152921504606846976).
        {u"format(2^60*1.0,\"f0\")", "\"1152921504606847000\""},
        {u"format(12345.678,\"e6\")", "\"1.234568e+04\""},
        // Hexadecimal floats, as the C library writes them (they once
        // printed nothing).
        {u"format(pi,\"a10\")", "\"0x1.921fb54443p+1\""},
        {u"format(-0.5,\"A3\")", "\"\xE2\x88\x92" "0X1.000P-1\""},
        {u"[0.1+0.2,1/3.0,-1.5E-7]", "[0.3,0.333333333333,-1.5E-07]"},
        // 1E300 with 20 decimals, 321 characters, overran giac's buffer.
        {u"format(1E300,\"f20\")", "\"Too many digits\""},
        // The calculator goes on: numbers after the refusal print as
        // before it.
        {u"format(0.5,\"f3\")", "\"0.500\""},
        {u"[0.25,1.5]", "[0.25,1.5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        EXPECT_EQ(InCasView(c.typed), c.shown);
    }
    Save("numbers.png");
}

TEST_F(CasNumberPrintJourney, ANumberLongerThanGiacsBufferIsRefused)
{
    Press(kKeyCas);
    // giac's buffer holds 255 characters and the NUL. 2^810 has 244 digits
    // and 2^813 245, each followed by the point and 10 decimals.
    const struct {
        const char16_t *typed;
        std::size_t length;  // of the text shown without its quotes; 0 refused
    } cases[] = {
        {u"format(2^810*1.0,\"f10\")", 255},
        {u"format(2^813*1.0,\"f10\")", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        const std::string shown = InCasView(c.typed);
        if (c.length == 0) {
            EXPECT_EQ(shown, "\"Too many digits\"");
            continue;
        }
        EXPECT_EQ(shown.size(), c.length + 2) << shown;
        EXPECT_EQ(shown.substr(0, 6), "\"68280") << shown;
        EXPECT_EQ(shown.substr(shown.size() - 12), ".0000000000\"") << shown;
    }
    Save("refused.png");
}

TEST_F(CasNumberPrintJourney, IntegersInAnotherBaseArePrintedByTheFirmwaresEngine)
{
    Press(kKeyCas);
    const struct {
        int base;
        const char16_t *typed;
        const char *shown;
    } cases[] = {
        {16, u"255+1", "0x100"},
        // A negative integer shows its 32-bit pattern, as giac has it.
        {16, u"-255", "0xFFFFFF01"},
        {8, u"8*8", "0o100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        TCasSettings settings = m_settings;
        settings.integerBase = c.base;
        SetCasSettings(settings);
        EXPECT_EQ(InCasView(c.typed), c.shown);
    }
    Save("bases.png");
}

} // namespace
