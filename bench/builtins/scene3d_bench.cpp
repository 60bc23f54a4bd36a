// A 1,000-triangle 3D TRIANGLE_P: a wavy 26 x 21 grid of vertices projected
// into a scene and drawn with a depth buffer, then the same triangles drawn
// again from the kept scene, which skips the projection.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kColumns = 26, kRows = 21;  // 25 x 20 squares, two triangles each

// values lists the matrix row by row and drives the loop, so it must not hold more than rows x
// columns numbers. Each is converted to a BCD real and packed straight into its word.
TVexaObj *Matrix(std::uint32_t rows, std::uint32_t columns, const std::vector<double> &values)
{
    TVexaMatrice *m = NewMatrix(2, rows, columns, MatrixFillZero, false);
    for (std::size_t i = 0; i < values.size(); ++i) {
        TBcdReal r;
        DoubleToReal(values[i], &r);
        MatrixWords(m)[i] = PackCompactReal(&r);
    }
    return AdoptMatrix(m);
}

struct TSceneArgs {
    TVexaObj *vertices, *items, *transformation, *depth;
};

TSceneArgs MakeArgs()
{
    std::vector<double> vertices;
    std::vector<TVexaObj *> items;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Each matrix row is the column, the row, a wave height between -3 and 3, and one of
            // seven multiples of 0x202020, chosen by (r + c) % 7.
            vertices.insert(vertices.end(), {double(c), double(r), std::sin(c * 0.5) * std::cos(r * 0.4) * 3,
                                             double(0x202020 * ((r + c) % 7 + 1))});
        }
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c) {
            // Vertices are numbered from 1. The first square has a=1, b=2, d=27, e=28 and splits
            // along 1-28 into 1,2,28 and 27,28,1; the last square ends at vertex 546, the final
            // row of the matrix.
            const int a = r * kColumns + c + 1, b = a + 1, d = a + kColumns, e = d + 1;
            const int triangles[2][3] = {{a, b, e}, {d, e, a}};
            for (const auto &t : triangles) {
                TVexaObj *corners[3] = {NewRealFromInt(t[0], false), NewRealFromInt(t[1], false),
                                        NewRealFromInt(t[2], false)};
                items.push_back(NewListFromItems(corners, 3));
            }
        }
    TSceneArgs args{Matrix(kRows * kColumns, 4, vertices), NewListFromItems(items.data(), int(items.size())),
                    Matrix(3, 4, {10, 2, 0, 20, 0, 8, -4, 20, 0, 2, 10, 60}), NewString(38400)};
    // These references keep the arguments alive through repeated draws until Release gives them
    // back.
    for (TVexaObj *obj : {args.vertices, args.items, args.transformation, args.depth})
        RetainObject(obj);
    return args;
}

void Release(TSceneArgs &args)
{
    for (TVexaObj *obj : {args.vertices, args.items, args.transformation, args.depth})
        ReleaseObjectRef(obj);
}

// vertices is either the vertex matrix or a scene that an earlier call returned.
TVexaObj *Draw(TVexaObj *vertices, const TSceneArgs &args)
{
    const TBuiltinDesc *desc = RecordNamed(u"TRIANGLE_P");
    TVexaObj *slots[5] = {vertices, args.items, args.transformation, args.depth, nullptr};
    // Depths left by one draw would affect the next, so the buffer is reset each time. Both
    // benchmarks include this fill in their time.
    std::fill_n(reinterpret_cast<std::uint8_t *>(StringText(args.depth)), 76800, 0xFF);
    return desc->handler(desc, slots, 4);
}

void BuildAndDraw(benchmark::State &state)
{
    CDesktop screen(kScreenWidth, kScreenHeight);
    g_desktop = &screen;
    TSceneArgs args = MakeArgs();
    for (auto _ : state) {
        TVexaObj *scene = Draw(args.vertices, args);
        if (ObjectType(scene) != ObjString)
            state.SkipWithError("no scene");
        ReleaseObject(scene);
    }
    Release(args);
    // g_desktop points at the local screen, so it is cleared before screen goes out of scope.
    g_desktop = nullptr;
}

void RedrawKeptScene(benchmark::State &state)
{
    CDesktop screen(kScreenWidth, kScreenHeight);
    g_desktop = &screen;
    TSceneArgs args = MakeArgs();
    // This first draw, outside the loop, projects the triangles and returns the scene that the
    // loop draws again.
    TVexaObj *scene = Draw(args.vertices, args);
    if (ObjectType(scene) != ObjString)
        state.SkipWithError("no scene");
    RetainObject(scene);
    for (auto _ : state) {
        TVexaObj *again = Draw(scene, args);
        // A kept scene comes back as the same object, so the loop releases nothing, and the
        // comparison shows that no new scene was built.
        if (again != scene)
            state.SkipWithError("the kept scene was not drawn");
    }
    ReleaseObjectRef(scene);
    Release(args);
    g_desktop = nullptr;
}

BENCHMARK(BuildAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawKeptScene)->Unit(benchmark::kMillisecond);

} // namespace
