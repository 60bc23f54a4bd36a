// A started system whose current app is the Spreadsheet, with its sheet,
// and helpers that enter texts into cells and read values and texts back;
// beside it what several sheet tests read blocks and CAS entries with.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_entry.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/system/apps/app_instance.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/utf16_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class SheetTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        InstallSpreadsheetApp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppSpreadsheet)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        system->currentApp = app;
        sheet = spreadsheet::SheetOf(app);
        ASSERT_NE(sheet, nullptr);
    }

    // Enters text at (row, column), counted from 1.
    bool Enter(const char16_t *text, int row, int column)
    {
        return spreadsheet::SetCellText(text, row - 1, column - 1);
    }
    // The value of a cell as text ("<empty>", "Error 64" ...).
    static std::u16string Value(int row, int column)
    {
        TVexaObj *value = spreadsheet::EvaluateCell(row, column);
        std::u16string out = Show(value);
        DropObjectRef(value);
        return out;
    }
    static std::u16string Show(const TVexaObj *value)
    {
        if (IsEmptyValue(value))
            return u"<empty>";
        if (IsErrorObject(value))
            return Latin1ToUtf16("Error " + std::to_string(ErrorObjectCode(value)));
        char16_t *text = ObjectToNewTextStd(value);
        std::u16string out = text ? text : u"<null>";
        std::free(text);
        // The printer's minus sign, as typed.
        for (char16_t &c : out)
            if (c == u'\u2212')
                c = u'-';
        return out;
    }
    // The content text of a cell, "<null>" when it has none.
    static std::u16string Text(int row, int column)
    {
        char16_t *text = spreadsheet::GetCellText(true, nullptr, nullptr, row, column);
        std::u16string out = text ? text : u"<null>";
        std::free(text);
        return out;
    }
    // The value of an expression evaluated as Home does.
    static std::u16string Eval(const char16_t *text)
    {
        TVexaObj *value = ParseAndEval(text);
        std::u16string out = Show(value);
        ReleaseObject(value);
        return out;
    }
    // A text and the value it should give.
    struct TValueCase {
        const char16_t *text;
        const char16_t *value;
    };
    // Expects valueOf(text) to be the value of each case; a failure names
    // the text.
    template <class TValueOf>
    static void ExpectValues(TValueOf valueOf, std::initializer_list<TValueCase> cases)
    {
        for (const TValueCase &c : cases) {
            const std::u16string text = c.text;
            EXPECT_EQ(valueOf(c.text), c.value) << std::string(text.begin(), text.end());
        }
    }

    CApp *app = nullptr;
    TSheetAppData *sheet = nullptr;
};

namespace sheet_test {

// The little-endian 32-bit word at a byte of a saved block.
inline std::uint32_t U32At(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The CAS's reading of entries, a stand-in for the CAS binding's: a text
// that ends in an operator does not read; a calculator expression converts
// to a CAS value; anything else reads without one.
inline bool ParseForCas(void *, const char *utf8, void **value, int *errorByte, const char **errorToken)
{
    const std::size_t n = std::strlen(utf8);
    if (n == 0 || std::strchr("+-*/^", utf8[n - 1])) {
        *errorByte = static_cast<int>(n);
        *errorToken = "end of input";
        return false;
    }
    std::u16string text(utf8, utf8 + n);
    TVexaObj *parsed = ParseText(text.c_str(), nullptr);
    HoldObject(parsed);
    *value = IsErrorObject(parsed) ? nullptr : CasServices().objectToCas(parsed);
    DropObjectRef(parsed);
    return true;
}

} // namespace sheet_test
