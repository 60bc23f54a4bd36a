/*
 * Checks the lookup from a key code to its record, the label drawn for a code, and the test for
 * codes that type a character. Codes 0 to 203 form four planes of 51 keys, so a key recurs at its
 * base code plus 51, 102 and 153. Each test walks a table of cases keyed by that code.
 */
#include "Tamsk/ui/windows/character_keys.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeypadMap, NamesByPlane)
{
    // A null name stands for a record that exists but has no name. Codes 54 and 97 are keys 3 and
    // 46 one plane up: unnamed there, named again at 105 and 148.
    struct Case {
        int code;
        const char *name;
    } cases[] = {
        {0, "K_Apps"},   {21, "K_Sin"},   {72, "KS_Sin"}, {123, "KA_Sin"}, {174, "KSA_Sin"},
        {50, "K_Plus"},  {41, nullptr},   {54, nullptr},  {97, nullptr},   {203, "KSA_Plus"},
        {105, "KA_Help"}, {148, "KA_On"},
    };
    for (const Case &c : cases) {
        const TKeyRecord *r = KeyRecord(c.code);
        ASSERT_NE(r, nullptr) << c.code;
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->name ? std::string(r->name) : std::string("-"), c.name ? c.name : "-") << c.code;
    }
    // 204 is 4 * 51, the first code past the last plane. Codes outside the range on either side
    // give null, so callers can test for it.
    EXPECT_EQ(KeyRecord(204), nullptr);
    EXPECT_EQ(KeyRecord(-1), nullptr);
}

TEST(KeypadMap, TextsAndLabels)
{
    // The separator argument can change a label: code 29 gives "," with 0 but ";" with 4. The cas
    // text belongs to the record and does not depend on it.
    struct Case {
        int code;
        int separator;
        const char *label;
        const char *cas;
    } cases[] = {
        {21, 0, "SIN", "sin"},      {75, 0, "e^", "e^"},        {76, 0, "ALOG", "alog10"},
        {29, 0, ",", nullptr},      {29, 4, ";", nullptr},      {48, 5, ",", nullptr},
        {14 + 102, 0, "A", "a"},    {43 + 153, 0, "z", "Z"},    {47 + 102, 0, "\"\"", nullptr},
        {99, 0, "=", nullptr},      {48 + 153, 0, "=", nullptr}, {30, 0, nullptr, nullptr},
        {5, 0, nullptr, nullptr},   {84, 0, "{}", nullptr},     {95, 0, "\u03C0", nullptr},
    };
    for (const Case &c : cases) {
        const char16_t *label = KeyLabel(c.code, c.separator);
        EXPECT_EQ(label ? Narrow(label) : "-", c.label ? c.label : "-") << c.code;
        const TKeyRecord *r = KeyRecord(c.code);
        EXPECT_EQ(r->cas ? Narrow(r->cas) : "-", c.cas ? c.cas : "-") << c.code;
    }
    EXPECT_EQ(Narrow(KeyRecord(75)->rpn), "EXP");
}

TEST(KeypadMap, CharacterKeys)
{
    // The plane counts, not just the key: 30 types nothing, while 81, the same key one plane up,
    // does. Codes without a record answer false.
    struct Case {
        int code;
        bool character;
    } cases[] = {
        {17, true},  {21, true},  {27, true},  {28, true},  {0, false},   {5, false},   {19, false},
        {30, false}, {81, true},  {116, true}, {121, false}, {122, true}, {129, true}, {130, true},
        {167, true}, {172, false}, {173, true}, {180, true}, {36, false}, {204, false}, {-1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsCharacterKey(c.code), c.character) << c.code;
}

} // namespace
