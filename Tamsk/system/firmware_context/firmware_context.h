// CFirmwareContext is the desktop's handle on one calculator's firmware: its
// system object and its off-screen 320 x 240 screen. All firmware code reads
// the current calculator through g_system and g_desktop; every operation
// (except the constructor and detach) first makes its own calculator current
// with select, so contexts may be used in any order. Deleting a context
// detaches it and frees its system object and its screen.
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CApp;
class CDesktop;
class CProgram;
class CSystem;
class ExamConfig;
struct TNote;

// Where the desktop shows a firmware message for a while (its status bar);
// without a sink messages are dropped.
using TFirmwareStatusSink = void (*)(const char16_t *text, int milliseconds);
void SetFirmwareStatusSink(TFirmwareStatusSink sink);

inline constexpr int FirmwareStatusMilliseconds = 2000;
// Home real variables A-Z and θ, complex variables Z0-Z9, lists and matrices.
inline constexpr int ContextRealVarCount = 27;
inline constexpr int ContextComplexVarCount = 10;
inline constexpr int ContextListVarCount = 10;

class CFirmwareContext {
public:
    // Builds a white screen (made current at once) and a system object whose
    // windows attach to it; nothing is started. The owner then selects it,
    // writes the content folder's name into the system and starts it.
    CFirmwareContext();
    ~CFirmwareContext();
    CFirmwareContext(const CFirmwareContext &) = delete;
    CFirmwareContext &operator=(const CFirmwareContext &) = delete;

    CSystem *System() const { return m_system; }
    CDesktop *Desktop() const { return m_desktop; }

    // g_system := system, g_desktop := screen; the CAS angle follows.
    void select();
    // Clears g_system and g_desktop when they designate this context's
    // system and screen; another context's are left alone.
    void detach();

    // Names longer than 31 characters match nothing and are refused.
    ExamConfig *findExamMode(std::u16string_view name);
    // Writes the configuration (1,156 bytes, kind 11) and reloads the list;
    // false when the name is refused or the file cannot be written.
    bool saveExamMode(std::u16string_view name, const ExamConfig &config);

    // The note with its text loaded; null when absent.
    TNote *findNote(std::u16string_view name);
    // Creates or replaces the note and writes its file; null when the name
    // is refused or memory runs out.
    TNote *storeNote(std::u16string_view name, std::u16string_view text);
    // storeNote for a context already made current (select()), taking a text
    // (std::malloc) of that many units and a terminator; the text is freed
    // when the note is not stored.
    TNote *storeNoteTaking(std::u16string_view name, char16_t *text, std::size_t units);
    void deleteNote(std::u16string_view name);

    CProgram *findProgram(std::u16string_view name);
    void deleteProgram(std::u16string_view name);
    CApp *findApp(std::u16string_view name);

    // A-Z (0-25) and θ (26); false, out untouched, for another index.
    bool realVar(int index, TBcdReal *out);
    // "A".."Z", "θ" for 26, empty for any other index.
    static std::u16string realVarName(int index);
    // Z0-Z9; false, out untouched, for another index.
    bool complexVar(int index, TBcdComplex *out);
    // The matrix of "M0".."M9" as its slot holds it (no reference added);
    // null for any other name. For reading: one that holds its default is
    // not marked used, so no save writes a file for it.
    TVexaObj *matrixVar(std::u16string_view name);
    // Ln (0-9), read from its file on first use; null for another index.
    // For reading, as matrixVar.
    TVexaObj *listVar(int index);
    // Appends the text of every element of Ln to texts.
    void listElementTexts(int index, std::vector<std::u16string> &texts);

    // Parses (and unless parseOnly evaluates) the text without user
    // interaction and within the system's time limit. The result carries
    // one reference for the caller. A parse error's message goes to the
    // status sink only with reportParseErrors; an evaluation error's always.
    TVexaObj *evaluateText(const char16_t *text, bool reportParseErrors, bool parseOnly);
    TVexaObj *evaluate(std::u16string_view text, bool reportParseErrors, bool parseOnly);
    // The result as calculator text; empty for an error.
    std::u16string evaluateToText(std::u16string_view text);

    // The variable's colour as #RRGGBB:24h (fewest digits); false on an
    // error or a name that is not a plain identifier, qualified or not by
    // its app's plain name (F1, Function.F1).
    bool setColor(std::u16string_view name, std::uint32_t colour);
    // The variable's colour, 0 when it has none or the name is refused.
    std::uint32_t color(std::u16string_view name);
    // The app's check mark n; true when the app answers 1.
    bool setChecked(std::u16string_view app, int index, bool checked);
    bool isChecked(std::u16string_view app, int index);

private:
    CSystem *m_system = nullptr;
    CDesktop *m_desktop = nullptr;
};
