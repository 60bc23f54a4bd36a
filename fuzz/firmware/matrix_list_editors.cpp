// Feeds the file of one of M0-M9 or L0-L9 to what a started calculator does
// with it: the variable is read when the matrix (list) editor view opens on
// it, the screen is painted, one cell is edited, and the variable is saved
// back; the file written must read again to the value the editor left, and
// the editor opens and paints it once more. Byte 0 picks the variable (bit 0:
// list, the rest: its number), byte 1 the cell and the text typed into it;
// the remaining bytes are the file.
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/list_editor_base.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/views_keys/views.h"
#include "fuzz/started_calculator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

constexpr int kMatrixEditorView = 6;
constexpr int kListEditorView = 8;

// What a user types into the cell: a number, a complex number, one that
// needs the full width, an exponent at the edge, text the cell refuses, and
// nothing (Enter on the cell). A null text edits nothing.
constexpr const char16_t *kCellTexts[] = {u"7", u"(2,3)", u"-1.23456789012E-499", u"9.99999999999E499",
                                          u"{1,2}", u"1+", u""};
constexpr int kCellTextCount = static_cast<int>(sizeof kCellTexts / sizeof kCellTexts[0]);

struct TTarget {
    bool list;
    int number;
    // Cursor moves right and down before the edit.
    int right;
    int down;
    const char16_t *text;
};

const char16_t *VariableName(const TTarget &t)
{
    static const char16_t *const kMatrices[] = {u"M0", u"M1", u"M2", u"M3", u"M4",
                                                u"M5", u"M6", u"M7", u"M8", u"M9"};
    static const char16_t *const kLists[] = {u"L0", u"L1", u"L2", u"L3", u"L4",
                                             u"L5", u"L6", u"L7", u"L8", u"L9"};
    return t.list ? kLists[t.number] : kMatrices[t.number];
}

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::u16string Shown(const TVexaObj *obj)
{
    char16_t *text = ObjectToNewTextStd(obj);
    std::u16string out = text ? text : u"<null>";
    std::free(text);
    return out;
}

// The variable's entry in the editors' home order (1 ... 9, 0).
int HomeOrderEntry(int number) { return number == 0 ? 9 : number - 1; }

// Opens the variable's editor view as the catalogs do, paints, moves the
// cursor, types into the cell and enters it, paints again and goes Home.
void EditOnce(CSystem &system, const TTarget &t)
{
    system.editorEntry = t.list ? HomeOrderEntry(t.number) + 1 : HomeOrderEntry(t.number);
    system.SetView(SystemViewEntry(t.list ? kListEditorView : kMatrixEditorView));
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    Check(t.list ? listview::CurrentListEditor() != nullptr : matedit::CurrentMatrixEditor() != nullptr,
          "the editor view opens");
    for (int i = 0; i < t.right; ++i)
        fuzz::PressKey(kKeyRight);
    for (int i = 0; i < t.down; ++i)
        fuzz::PressKey(kKeyDown);
    fuzz::PaintWholeScreen();
    if (t.text && *t.text)
        fuzz::TypeText(t.text);
    if (t.text)
        fuzz::PressKey(kKeyEnter);
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    system.GoHome();
    fuzz::SettleCalculator(system);
    Check(!listview::CurrentListEditor() && !matedit::CurrentMatrixEditor(), "Home closes the editor");
}

TVexaObj *&Slot(CSystem &system, const TTarget &t)
{
    TVexaObj **slot = t.list ? system.ListVarSlot(t.number) : system.MatrixVarSlot(t.number);
    Check(slot != nullptr, "a home variable has a slot");
    return *slot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_matrix_list_editors");
    CSystem &system = *calculator.System();
    const TTarget t{(data[0] & 1) != 0, (data[0] >> 1) % 10, data[1] & 3, (data[1] >> 2) & 3,
                    kCellTexts[(data[1] >> 4) % kCellTextCount]};
    const int kind = t.list ? FileKindList : FileKindMatrix;
    const std::string path = HostFilePath(kind, VariableName(t));
    Check(!path.empty(), "the variable's file has a path");
    fuzz::WriteBytesTo(path, data + 2, size - 2);

    // The file is read when the editor first reaches the variable; the
    // editor starts at its first cell, whatever the last input left.
    system.LoadMatrixAndListVars(false);
    EditOnce(system, t);
    const std::u16string edited = Shown(Slot(system, t));
    if (t.list)
        system.SaveListVar(t.number);
    else
        system.SaveMatrixVar(t.number);

    // What was saved reads back to the value the editor left.
    const std::vector<std::uint8_t> saved = FileBytes(path);
    TVexaObj *again = t.list ? ListFromFileBytes(saved.data(), saved.size())
                             : MatrixFromFileBytes(saved.data(), saved.size());
    if (!again || Shown(again) != edited) {
        std::fprintf(stderr, "edited: %s\n", std::string(edited.begin(), edited.end()).c_str());
        fuzz::Fail("a saved variable reads back to its value");
    }
    HoldObject(again);
    DropObjectRef(again);

    // Read again from the file and shown once more.
    system.LoadMatrixAndListVars(false);
    EditOnce(system, TTarget{t.list, t.number, 0, 0, nullptr});
    Check(Shown(Slot(system, t)) == edited, "the saved file reads again to the same value");

    std::remove(path.c_str());
    system.LoadMatrixAndListVars(true);
    return 0;
}
