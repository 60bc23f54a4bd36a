// Feeds arbitrary strings to LINE_P and TRIANGLE_P where they take a scene
// (the first argument of the three-dimensional forms) and a depth buffer
// (the last argument), on a screen of the target's own. The first byte picks
// the form; the rest becomes the string's units. A depth buffer of the right
// length is made by repeating the bytes, so that drawing really uses it.
// Every call must answer without touching memory outside its objects and
// leave no object behind.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/windows/desktop.h"
#include "fuzz/fuzz_checks.h"

#include <cstring>
#include <vector>

namespace {

CDesktop &Screen()
{
    static CDesktop *screen = [] {
        auto *d = new CDesktop(kScreenWidth, kScreenHeight);
        g_desktop = d;
        return d;
    }();
    return *screen;
}

TVexaObj *StringOf(const std::uint8_t *data, std::size_t size, std::size_t units)
{
    TVexaObj *s = NewString(static_cast<int>(units));
    if (!s)
        return nullptr;
    auto *bytes = reinterpret_cast<std::uint8_t *>(StringText(s));
    for (std::size_t i = 0; i < 2 * units; ++i)
        bytes[i] = size ? data[i % size] : 0;
    return s;
}

TVexaObj *Call(const char16_t *name, std::vector<TVexaObj *> args, bool keep = false)
{
    const TBuiltinDesc *desc = RecordNamed(name);
    fuzz::Check(desc && desc->handler, "the drawing built-ins have handlers");
    for (TVexaObj *a : args)
        RetainObject(a);
    const int argc = static_cast<int>(args.size());
    args.push_back(nullptr);  // no evaluation context
    TVexaObj *value = desc->handler(desc, args.data(), argc);
    RetainObject(value);
    if (!keep) {
        ReleaseObjectRef(value);
        value = nullptr;
    }
    for (int i = 0; i < argc; ++i)
        ReleaseObjectRef(args[static_cast<std::size_t>(i)]);
    return value;
}

TVexaObj *Int(int n) { return NewRealFromInt(n, false); }

TVexaObj *Triple(int a, int b, int c)
{
    TVexaObj *items[3] = {Int(a), Int(b), Int(c)};
    return NewListFromItems(items, 3);
}

TVexaObj *Matrix3x4()
{
    TVexaMatrice *m = NewMatrix(2, 3, 4, MatrixFillZero, false);
    const int values[12] = {10, 0, 4, 160, 0, -10, -3, 120, 0, 0, 10, 40};
    for (int i = 0; i < 12; ++i) {
        TBcdReal r;
        IntToReal(values[i], &r);
        MatrixWords(m)[i] = PackCompactReal(&r);
    }
    return AdoptMatrix(m);
}

// A valid scene: a tetrahedron with the options N, C and a clipping box.
const std::vector<std::uint8_t> &BuiltScene()
{
    static const std::vector<std::uint8_t> bytes = [] {
        TVexaObj *vertices[4] = {Triple(0, 0, 0), Triple(5, 0, 0), Triple(0, 5, 0), Triple(0, 0, 5)};
        TVexaObj *box[6] = {Int(-1), Int(4), Int(-1), Int(4), Int(-1), Int(4)};
        TVexaObj *options[4] = {Matrix3x4(), NewStringFromText(u"NC", 2, false), Int(0), NewListFromItems(box, 6)};
        TVexaObj *scene = Call(u"TRIANGLE_P", {NewListFromItems(vertices, 4), NewListFromItems(nullptr, 0),
                                                NewListFromItems(options, 4)}, true);
        fuzz::Check(scene && ObjectType(scene) == ObjString, "the seed scene is built");
        const auto *units = reinterpret_cast<const std::uint8_t *>(StringText(scene));
        std::vector<std::uint8_t> out(units, units + 2 * static_cast<std::size_t>(StringLength(scene)));
        ReleaseObjectRef(scene);
        return out;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    CDesktop &screen = Screen();
    const std::vector<std::uint8_t> &built = BuiltScene();
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    const std::size_t bufferUnits = (std::size_t(screen.width) * screen.height + 1) / 2;
    const int live = ObjRegistryLiveCount();
    const bool pixel = (mode & 1) != 0;
    const char16_t *triangle = pixel ? u"TRIANGLE_P" : u"TRIANGLE";
    const char16_t *line = pixel ? u"LINE_P" : u"LINE";
    std::size_t units = (mode & 2) ? bufferUnits : size / 2;
    if (units > StringUnitLimit)
        units = StringUnitLimit;
    switch ((mode >> 2) & 3) {
    case 0:  // as a scene
        Call(triangle, {StringOf(data, size, size / 2), Triple(1, 2, 3), Triple(1, 0, 0)});
        Call(line, {StringOf(data, size, size / 2), Triple(1, 2, 3), Triple(1, 0, 0)});
        break;
    case 1:  // as a depth buffer of a 2D triangle
        Call(triangle, {Int(0), Int(0), Int(200), Int(30), Int(40), Int(200), Int(0xFF0000), Int(128),
                        StringOf(data, size, units), Int(mode), Int(20), Int(255)});
        break;
    case 2:  // as both
        Call(triangle, {StringOf(data, size, size / 2), Triple(1, 2, 3), Triple(1, 0, 0),
                        StringOf(data, size, units)});
        Call(line, {StringOf(data, size, size / 2), Triple(1, 2, 3), Triple(1, 0, 0),
                    StringOf(data, size, units)});
        break;
    default: {  // a built scene with some bytes overwritten, drawn again
        std::vector<std::uint8_t> scene = built;
        const std::size_t at = size ? std::size_t(data[0]) * 4 % scene.size() : 0;
        for (std::size_t i = 1; i < size && at + i - 1 < scene.size(); ++i)
            scene[at + i - 1] = data[i];
        TVexaObj *items[3] = {Triple(1, 2, 3), Triple(1, 3, 4), Triple(2, 3, 4)};
        Call(triangle, {StringOf(scene.data(), scene.size(), scene.size() / 2), NewListFromItems(items, 3),
                        Int(0), StringOf(data, size, bufferUnits)});
        Call(line, {StringOf(scene.data(), scene.size(), scene.size() / 2), Triple(1, 2, 3), Int(0)});
        Call(triangle, {StringOf(data, size, size / 2), Int(0), Int(0), Int(9), Int(9), Int(0), Int(9)});
        break;
    }
    }
    fuzz::Check(ObjRegistryLiveCount() == live, "no object left behind");
    return 0;
}
