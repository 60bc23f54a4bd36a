/*
 * Builds one table of 204 key records and answers lookups on it by key code. The TKeypad
 * constructor merges the constant tables in order: blank records with their names, then the texts
 * of kTexts, then the letters of the two Alpha planes. Lookups go through KeyRecord, which checks
 * the code and reaches the shared table through Keypad. KeyLabel puts the separator setting on
 * top, because the table holds fixed texts for comma and dot.
 */
#include "Tamsk/ui/windows/keypad_map.h"

#include "Tamsk/language/parser/language_settings.h"

#include <array>
#include <string>

namespace {

// Indexed by key number, so the order must match TKeyNumber: Sin is entry 21 and Comma entry 29.
// The null entry is number 41, KeyShift, which therefore gets no name in any plane.
constexpr const char *kKeyNames[KeyPlaneSize] = {
    "Apps", "Symb", "Up",    "Help", "Esc",   "Home",  "Plot", "Left", "Right", "View", "Cas",
    "Num",  "Down", "Menu",  "Vars", "Math",  "Templ", "Xttn", "Abc",  "Bksp",  "Power", "Sin",
    "Cos",  "Tan",  "Ln",    "Log",  "Sq",    "Neg",   "Paren", "Comma", "Enter", "Eex", "7",
    "8",    "9",    "Div",   "Alpha", "4",    "5",     "6",    "Mul",  nullptr, "1",    "2",
    "3",    "Minus", "On",   "0",    "Dot",   "Space", "Plus",
};
// Indexed by plane. Code 72 is plane 1, key 21, so its name becomes "KS_Sin".
constexpr const char *kPlanePrefix[KeyPlaneCount] = {"K_", "KS_", "KA_", "KSA_"};
// 54 is 51 + 3, Help in the Shift plane, and 97 below is 51 + 46, On in the Shift plane. The
// constructor leaves both records without a name.
constexpr int kShiftHelp = 54;
constexpr int kShiftOn = 97;

// One text of a key in a plane: normal, RPN and CAS texts, flags, cursor.
struct TKeyText {
    int plane;
    int key;
    const char16_t *normal;
    // Null means there is no separate RPN text. Only Shift+Ln has one: "EXP" in place of "e^".
    const char16_t *rpn;
    const char16_t *cas;
    // Copied to flagA, flagB and flagC of the record, in that order.
    bool a, b, c;
    // -1 goes with the paired texts such as "()" and with the functions, which get "()" appended,
    // so that the cursor ends up between the brackets. Plain characters use 0.
    std::int8_t cursor;
};

// clang-format off
constexpr TKeyText kTexts[] = {
    {0, 20, u"^",        nullptr, nullptr,  true,  true,  false, 0},
    {1, 20, u" NTHROOT ", nullptr, nullptr, true,  false, false, 0},
    {0, 21, u"SIN",      nullptr, u"sin",   true,  true,  true, -1},
    {0, 22, u"COS",      nullptr, u"cos",   true,  true,  true, -1},
    {0, 23, u"TAN",      nullptr, u"tan",   true,  true,  true, -1},
    {1, 21, u"ASIN",     nullptr, u"asin",  true,  true,  true, -1},
    {1, 22, u"ACOS",     nullptr, u"acos",  true,  true,  true, -1},
    {1, 23, u"ATAN",     nullptr, u"atan",  true,  true,  true, -1},
    {0, 24, u"LN",       nullptr, u"ln",    true,  true,  true, -1},
    {1, 24, u"e^",       u"EXP",  u"e^",    true,  true,  true, -1},
    {0, 25, u"LOG",      nullptr, u"log10", true,  true,  true, -1},
    {1, 25, u"ALOG",     nullptr, u"alog10", true, true,  true, -1},
    {0, 26, u"\u00B2",   nullptr, nullptr,  true,  true,  false, 0},
    {1, 26, u"\u221A",   nullptr, nullptr,  true,  true,  false, 0},
    {0, 27, u"\u2212",   nullptr, nullptr,  false, false, false, 0},
    {1, 27, u"ABS",      nullptr, u"abs",   true,  true,  true, -1},
    {0, 28, u"()",       nullptr, nullptr,  false, false, false, -1},
    {1, 28, u"''",       nullptr, nullptr,  false, false, false, -1},
    {0, 29, u",",        nullptr, nullptr,  false, false, false, 0},
    {1, 29, u"EVAL",     nullptr, u"eval",  true,  true,  true, -1},
    {1, 30, u"approx",   nullptr, u"approx", true, true,  true, -1},
    {0, 31, u"1\u1D07",  nullptr, u"1e",    false, false, false, 0},
    {1, 31, u"\u25B6",   nullptr, nullptr,  true,  false, false, 0},
    {0, 32, u"7", nullptr, nullptr, false, false, false, 0},
    {0, 33, u"8", nullptr, nullptr, false, false, false, 0},
    {0, 34, u"9", nullptr, nullptr, false, false, false, 0},
    {0, 37, u"4", nullptr, nullptr, false, false, false, 0},
    {0, 38, u"5", nullptr, nullptr, false, false, false, 0},
    {0, 39, u"6", nullptr, nullptr, false, false, false, 0},
    {0, 42, u"1", nullptr, nullptr, false, false, false, 0},
    {0, 43, u"2", nullptr, nullptr, false, false, false, 0},
    {0, 44, u"3", nullptr, nullptr, false, false, false, 0},
    {0, 47, u"0", nullptr, nullptr, false, false, false, 0},
    {1, 33, u"{}",       nullptr, nullptr,  false, false, false, -1},
    {1, 38, u"[]",       nullptr, nullptr,  false, false, false, -1},
    {1, 44, u"\u03C0",   nullptr, nullptr,  false, true,  false, 0},
    {1, 43, u"\uE003",   nullptr, nullptr,  false, false, false, 0},
    {0, 35, u"/",        nullptr, nullptr,  true,  true,  false, 0},
    {0, 40, u"*",        nullptr, nullptr,  true,  true,  false, 0},
    {0, 45, u"-",        nullptr, nullptr,  true,  true,  false, 0},
    {0, 50, u"+",        nullptr, nullptr,  true,  true,  false, 0},
    {1, 35, u"\uE004",   nullptr, nullptr,  true,  false, false, 0},
    {1, 40, u"\u2221",   nullptr, nullptr,  false, false, false, 0},
    {1, 45, u"#",        nullptr, nullptr,  false, false, false, 0},
    {1, 50, u"Ans",      nullptr, nullptr,  false, false, false, 0},
    {0, 48, u".",        nullptr, nullptr,  false, false, false, 0},
    {1, 48, u"=",        nullptr, nullptr,  false, false, false, 0},
    {0, 49, u" ",        nullptr, nullptr,  false, false, false, 0},
    {1, 49, u"_",        nullptr, nullptr,  false, false, false, 0},
    {2, 44, u"#",        nullptr, nullptr,  false, false, false, 0},
    {3, 44, u"#",        nullptr, nullptr,  false, false, false, 0},
    {2, 45, u":",        nullptr, nullptr,  false, false, false, 0},
    {3, 45, u":",        nullptr, nullptr,  false, false, false, 0},
    {2, 47, u"\"\"",     nullptr, nullptr,  false, false, false, -1},
    {3, 47, u"\"\"",     nullptr, nullptr,  false, false, false, -1},
    {2, 50, u";",        nullptr, nullptr,  false, false, false, 0},
    {3, 50, u";",        nullptr, nullptr,  false, false, false, 0},
    {2, 49, u" ",        nullptr, nullptr,  false, false, false, 0},
    {3, 49, u"_",        nullptr, nullptr,  false, false, false, 0},
    {3, 48, u"=",        nullptr, nullptr,  false, false, false, 0},
};
// clang-format on

// The keys that type the letters A-Z in the Alpha planes, in order.
constexpr int kLetterKeys[26] = {14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27,
                                 28, 29, 31, 32, 33, 34, 35, 37, 38, 39, 40, 42, 43};
// Each letter is followed by its own terminator, so kUpper + 2 * i is a complete one-letter
// string: i = 2 points at "C". The closing terminator of the literal serves the Z.
constexpr char16_t kUpper[] = u"A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0Q\0R\0S\0T\0U\0V\0W\0X\0Y\0Z";
constexpr char16_t kLower[] = u"a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0k\0l\0m\0n\0o\0p\0q\0r\0s\0t\0u\0v\0w\0x\0y\0z";

struct TKeypad {
    std::array<TKeyRecord, KeyRecordCount> byCode{};
    // Owns the characters that the name pointers in byCode refer to. A copied TKeypad would still
    // point into the strings of its source, so the table must stay where it was built.
    std::array<std::string, KeyRecordCount> names;

    TKeypad()
    {
        for (int code = 0; code < KeyRecordCount; ++code) {
            TKeyRecord &r = byCode[static_cast<std::size_t>(code)];
            // The normal text starts as an empty string, not null, so a key that types nothing
            // still has a readable text, while rpn and cas stay null.
            r = TKeyRecord{static_cast<std::uint8_t>(code), 0, false, false, false, u"", nullptr, nullptr, 0, nullptr};
            const char *name = kKeyNames[KeyNumberOf(code)];
            if (name && code != kShiftHelp && code != kShiftOn) {
                names[static_cast<std::size_t>(code)] = std::string(kPlanePrefix[KeyPlane(code)]) + name;
                r.name = names[static_cast<std::size_t>(code)].c_str();
            }
        }
        for (const TKeyText &t : kTexts) {
            // The plane and key pair becomes a code: plane 1, key 24 gives 75. If a pair were
            // listed twice, the later row would win.
            TKeyRecord &r = byCode[static_cast<std::size_t>(t.plane * KeyPlaneSize + t.key)];
            r.normal = t.normal;
            r.rpn = t.rpn;
            r.cas = t.cas;
            r.flagA = t.a;
            r.flagB = t.b;
            r.flagC = t.c;
            r.cursor = t.cursor;
        }
        // Letters only set texts; flags and cursor keep their blank values. No row of kTexts uses
        // a letter key in plane 2 or 3, so nothing is overwritten here. The A is key 14, giving
        // codes 116 (Alpha) and 167 (Shift+Alpha).
        for (int i = 0; i < 26; ++i) {
            TKeyRecord &alpha = byCode[static_cast<std::size_t>(2 * KeyPlaneSize + kLetterKeys[i])];
            alpha.normal = kUpper + 2 * i;
            // The CAS view gets the opposite case, so plain Alpha types lower case there and
            // Shift+Alpha upper case.
            alpha.cas = kLower + 2 * i;
            TKeyRecord &lower = byCode[static_cast<std::size_t>(3 * KeyPlaneSize + kLetterKeys[i])];
            lower.normal = kLower + 2 * i;
            lower.cas = kUpper + 2 * i;
        }
    }
};

const TKeypad &Keypad()
{
    // Built on the first call and kept until the program ends, so record and name pointers handed
    // out stay valid all that time.
    static const TKeypad keypad;
    return keypad;
}


} // namespace

const TKeyRecord *KeyRecord(int code)
{
    return code >= 0 && code < KeyRecordCount ? &Keypad().byCode[static_cast<std::size_t>(code)] : nullptr;
}

// Any mark other than a comma falls back to the dot; ListSeparatorText likewise falls back to the
// comma. Both return literals that the caller must not free.
const char16_t *DecimalMarkText(int separator) { return DecimalMarkOfSetting(separator) == u',' ? u"," : u"."; }

const char16_t *ListSeparatorText(int separator) { return ListSeparatorOfSetting(separator) == u';' ? u";" : u","; }

const char16_t *KeyLabel(int code, int separator)
{
    const TKeyRecord *r = KeyRecord(code);
    if (!r)
        return nullptr;
    // Only the plain plane follows the setting. Shift+Dot is code 99, not KeyDot, and keeps its
    // "=" from the table.
    const char16_t *text = code == KeyComma ? ListSeparatorText(separator)
                           : code == KeyDot ? DecimalMarkText(separator)
                                            : r->normal;
    // Keys without a text, such as Apps, hold an empty string, which becomes null here so that
    // callers need one test only.
    return text && text[0] ? text : nullptr;
}
