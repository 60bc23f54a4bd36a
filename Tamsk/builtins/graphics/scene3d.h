// The three-dimensional forms of LINE and TRIANGLE: a set of vertices is
// projected once into a scene, a string object that a program may keep and
// pass back instead of the vertices, and the items (segments or triangles
// over those vertices) are drawn with clipping, culling and depth testing.
// A scene string is read back through the bounded byte reader and taken only
// when its length, count, flags and every stored number check out.
#pragma once

#include <cstdint>

#include "Tamsk/builtins/graphics/graphics_args.h"
#include "Tamsk/language/interpreter/triangle_support.h"
#include "Tamsk/toolboxes/object_header.h"

inline constexpr std::uint32_t SceneTag = 0x78485415;
inline constexpr int SceneMaxVertices = 2708;
inline constexpr int SceneSpareVertices = 13;

// Scene flags (the word at offset 448 of the scene object).
inline constexpr std::uint32_t ScenePlotScaling = 0x001;
inline constexpr std::uint32_t SceneClipBox = 0x002;
inline constexpr std::uint32_t SceneEye = 0x004;
inline constexpr std::uint32_t SceneTransform = 0x008;
inline constexpr std::uint32_t SceneBuilding = 0x010;
inline constexpr std::uint32_t SceneNormaliseDepth = 0x020;
inline constexpr std::uint32_t SceneCullBackFaces = 0x080;
inline constexpr std::uint32_t SceneOutlines = 0x100;
inline constexpr std::uint32_t SceneKnownFlags = 0x1BF;

// A projected vertex set with its drawing options.
struct TScene {
    std::uint32_t flags = 0;
    int count = 0;  // vertices given; clipping appends at most 13 more
    TTriangleContext context;
};

// The scene a string holds; false for any other string.
bool ReadScene(const TVexaObj *string, TScene *scene);
// A new scene string (count 0), or null when memory runs out.
TVexaObj *NewSceneObject(const TScene &scene);
// Projects vertices through transformation into a scene; a scene string
// given as vertices is taken as it is when built by the same form (plot).
// False when the arguments make no scene.
bool BuildScene(const TVexaObj *vertices, const TVexaObj *transformation, bool plot, TScene *scene);

// What drawing one item gives.
enum TSceneDraw : std::uint8_t { SceneDrawn, SceneBadVertex, SceneOutOfSpare };
TSceneDraw DrawSceneTriangle(TScene &scene, Cbitmap *bitmap, int i, int j, int k, std::uint16_t colour, int alpha,
                             std::int32_t itemColour, int itemAlpha, std::uint8_t *depth);
TSceneDraw DrawSceneSegment(TScene &scene, Cbitmap *bitmap, int i, int j, std::uint16_t colour, int alpha,
                            std::int32_t itemColour, std::uint8_t *depth);

// The 3D form after the target: (vertices, items, transformation, ...,
// [depth buffer]). Answers the scene object or an error; *fallBack is set
// (for LINE) when the arguments are no 3D form after all.
TVexaObj *DrawSceneForm(TGraphicsArgs &in, Cbitmap *target, bool triangle, bool *fallBack);
