// The keypad map: 51 keys in four planes (plain, Shift, Alpha, Shift+Alpha),
// key code = plane x 51 + key number. Each record holds the key's name, help
// topic, the text it types normally, in RPN entry and in the CAS view, the
// typing flags and the cursor step after typing. Codes 204 and above are
// special codes without a record.
#pragma once

#include <cstdint>

inline constexpr int KeyPlaneSize = 51;
inline constexpr int KeyPlaneCount = 4;
inline constexpr int KeyRecordCount = KeyPlaneSize * KeyPlaneCount;   // 204

// Key numbers the code names.
enum TKeyNumber : int {
    KeyApps = 0, KeySymb = 1, KeyUp = 2, KeyHelp = 3, KeyEsc = 4, KeyHome = 5, KeyPlot = 6, KeyLeft = 7,
    KeyRight = 8, KeyView = 9, KeyCas = 10, KeyNum = 11, KeyDown = 12, KeyMenu = 13, KeyVars = 14,
    KeyMath = 15, KeyTempl = 16, KeyXttn = 17, KeyAbc = 18, KeyBksp = 19, KeyPower = 20, KeySin = 21,
    KeyComma = 29, KeyEnter = 30, KeyEex = 31, KeyAlpha = 36, KeyShift = 41, KeyOn = 46, KeyZero = 47,
    KeyDot = 48, KeySpace = 49, KeyPlus = 50,
};

struct TKeyRecord {
    std::uint8_t code;
    std::uint16_t helpTopic;        // 1310: the focused window's help
    bool flagA;                     // operator: RPN entry puts a space after it
    bool flagB;                     // RPN entry puts a space before and after it
    bool flagC;                     // function: "()" follows outside RPN entry
    const char16_t *normal;
    const char16_t *rpn;            // null: none
    const char16_t *cas;            // null: none
    std::int8_t cursor;             // applied after typing
    const char *name;               // "K_Sin", "KS_Sin" ...; null: none
};

// The record of a code; null for 204 and above.
const TKeyRecord *KeyRecord(int code);
// The decimal mark and list separator of a separator setting (0-10), as
// the texts K_Dot and K_Comma type.
const char16_t *DecimalMarkText(int separator);
const char16_t *ListSeparatorText(int separator);
// The key's text for labels: the separator's texts for K_Comma and K_Dot,
// else the normal text; null when empty.
const char16_t *KeyLabel(int code, int separator);
// The plane of a code (0-3) and its key number.
inline int KeyPlane(int code) { return code / KeyPlaneSize; }
inline int KeyNumberOf(int code) { return code % KeyPlaneSize; }
