// Relation text through the implicit-plot compiler and its interpreter.
// Byte 0: bit 0 converts angles, bit 1 sets degree mode, bits 2-4 pick a
// rounding mode the caller holds; bytes 1-4 give the box (signed bytes,
// scaled); the rest is UTF-16LE relation text. Compilation either fails and
// leaves the program empty or gives a program whose runs answer 0, 1 or 2;
// every call hands the caller's rounding mode back.
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/implicit/interval_opcodes.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/plot/implicit/relation_terms.h"
#include "fuzz/fuzz_checks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

TLanguageSettings Radians() { return {0, 2, 32, 0}; }
TLanguageSettings Degrees() { return {0, 2, 32, 1}; }

using fuzz::Check;

// The byte is read as signed, so a box can lie on either side of zero: 0x80 is -128, giving -32 at
// scale 0.25 and -0.128 at 1e-3.
double Bound(std::uint8_t byte, double scale) { return static_cast<std::int8_t>(byte) * scale; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bytes 0 to 4 are read unconditionally below; exactly five bytes leave an empty relation
    // text.
    if (size < 5)
        return 0;
    const bool convertAngles = data[0] & 1;
    SetLanguageSettingsSource(data[0] & 2 ? Degrees : Radians);
    // Bits 2 and 3 give the mode and bit 4 the scale: 0x1A selects degrees, mode 2 and scale 1e-3.
    const TRoundingMode held = static_cast<TRoundingMode>((data[0] >> 2) & 3);
    const double scale = data[0] & 0x10 ? 1e-3 : 0.25;
    double xlo = Bound(data[1], scale), xhi = Bound(data[2], scale);
    double ylo = Bound(data[3], scale), yhi = Bound(data[4], scale);
    // The bytes come in any order, so the ends are swapped to keep low <= high.
    if (xlo > xhi)
        std::swap(xlo, xhi);
    if (ylo > yhi)
        std::swap(ylo, yhi);

    std::vector<char16_t> text;
    // An odd last byte is dropped: with size 8 only bytes 5 and 6 form a unit.
    for (std::size_t i = 5; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // A zero unit becomes a space, so the terminator pushed after the loop is the only one and
        // no text is cut short.
        text.push_back(unit ? unit : u' ');
    }
    text.push_back(0);

    const char16_t *error = nullptr;
    TVexaObj *relation = ParseText(text.data(), &error, nullptr, nullptr, nullptr, false, true);
    if (!IsErrorObject(relation)) {
        const TVexaObj *unsupported = FindUnsupportedTerm(relation);
        if (unsupported) {
            const int message = UnsupportedTermMessage(unsupported);
            Check(message == 523 || (message >= 2278 && message <= 2285), "message id");
        }
        // Set only after parsing, so the held mode covers just compiling and running.
        SetRoundingMode(held);
        TIntervalProgram program;
        const bool compiled = program.Compile(relation, convertAngles);
        Check(GetRoundingMode() == held, "compile restores the rounding mode");
        Check(compiled != program.IsEmpty(), "an empty program exactly when compilation failed");
        // This goes one way only: a relation without unsupported terms may still fail to compile.
        Check(!compiled || !unsupported, "unsupported terms never compile");
        if (compiled) {
            // The length is tested first, so the last opcode is never looked up in empty code.
            Check(program.codeLength > 0 && program.code[program.codeLength - 1] == OpEnd, "program ends");
            Check(program.resultRegister < program.registerCount, "result register");
            // The box itself, its lower corner as a single point, and a strip unbounded in x, all
            // run on the same program.
            const double boxes[3][4] = {{xlo, xhi, ylo, yhi}, {xlo, xlo, ylo, ylo}, {-INFINITY, INFINITY, ylo, yhi}};
            for (const auto &box : boxes) {
                program.SetXInterval(box[0], box[1]);
                program.SetYInterval(box[2], box[3]);
                const int verdict = program.Run();
                Check(verdict >= 0 && verdict <= 2, "verdict");
                Check(GetRoundingMode() == held, "run restores the rounding mode");
            }
        }
        // Puts rounding to nearest back before the release and the next input, whatever mode was
        // held.
        SetRoundNearest();
    }
    ReleaseObject(relation);
    // The settings source outlives this call, so it is cleared once the relation is released.
    SetLanguageSettingsSource(nullptr);
    return 0;
}
