// The construction tools of the Plot view: the base every tool derives
// from (picks at the cursor, the preview, the random jump, the entry line
// a tool borrows for typed values), and the multi-stage tool that collects
// picks stage by stage and builds a CAS command from them.
#pragma once

#include "Tamsk/apps/geometry/geo_plot_view.h"

#include <cstdint>
#include <vector>

struct TMenuDef;

namespace geometry {

// Kind masks of what a stage may pick: bit k = primitive kind k.
inline constexpr std::uint32_t GeoPickPoint = 0x01;
inline constexpr std::uint32_t GeoPickLine = 0x02;
inline constexpr std::uint32_t GeoPickCircle = 0x04;
inline constexpr std::uint32_t GeoPickCurve = 0x08;
inline constexpr std::uint32_t GeoPickValue = 0x10;
inline constexpr std::uint32_t GeoPickAny = 0x0F;

// What ApplyText asks of the entry line after Enter.
enum TGeoEntryCode : int {
    GeoEntryParse = 0,   // parse the text and pick the value
    GeoEntryError = 1,   // syntax error at errorAt; the line stays
    GeoEntryClose = 2,   // close the line
    GeoEntryKeep = 3,    // nothing happens
    GeoEntryFinish = 4,  // close the line and end the tool
};

// A new handle of the object's name as a CAS identifier; null when unnamed.
void *GeoNameIdentifier(const TGeoObject &object);
// One straight primitive that is not drawn to the border.
bool GeoIsSegment(const TGeoObject *object);
// Exactly one primitive, a circle.
bool GeoIsOneCircle(const TGeoObject *object);
// Defined by a command of that name.
bool GeoDefinedBy(const TGeoObject *object, const char *command);
// Defined as a triangle (triangle, isosceles_triangle, right_triangle).
bool GeoIsTriangleObject(const TGeoObject *object);
// The view's random generator: one step of its 32-bit state.
std::uint32_t GeoRandomStep(std::uint32_t &state);

class CGeoTool : public CGeoPlot2::CActionSequence {
public:
    CGeoTool(CGeoPlot2 *view, std::uint32_t prompt, std::uint32_t mask);
    ~CGeoTool() override;

    void DrawPreview() override;
    bool OnKey(TEvent *event) override;
    bool AcceptsValue() override { return AcceptsValueOnly(false); }
    void ConfirmAtCursor() override;
    void OnText(TEvent *event) override;

    // Takes a pick; value is a new handle the tool takes over (the object's
    // name, undef for a bare location, or a typed value). A tool that ends
    // deletes itself here: nothing may touch it after the call.
    virtual bool AddPick(double x, double y, TGeoObject *object, void *value);
    // The text the entry line opens with; null for none.
    virtual const char16_t *GetEditText() { return nullptr; }
    // Enter in the tool's entry line (TGeoEntryCode); errorAt in characters.
    virtual int ApplyText(const char16_t *text, int *errorAt);
    // The soft menu of the tool's entry line.
    virtual const TMenuDef *EntryMenu();

    // Whether a value (typed) is accepted now; with only, whether nothing
    // but a value is.
    bool AcceptsValueOnly(bool only);
    void PickObject(double x, double y, TGeoObject *object);
    // Opens the entry line for the current stage when it takes only values.
    void OpenEntryForValue();
    // Lends the entry line to the view, prefilled with GetEditText and fed
    // the typed event; false without an entry line.
    bool OpenEntry(TEvent *typed);
    // Esc and Enter (or Cancel and OK) in the tool's entry line.
    void CancelToolEntry();
    void ApplyToolEntry();
    void JumpToRandomPixel();
    // Draws a value as a construction object would be drawn.
    void DrawValue(const void *value);
    bool Editing() const { return editing; }

    bool entryOpen = false;

protected:
    // Closes the edit and puts the entry line back in place.
    void CloseEntry();
    bool editing = false;
};

// The soft menu of a tool's entry line: "x", "y", two blank keys, Cancel, OK.
const TMenuDef &GeoToolEntryMenu();

// The tool of the view as a construction tool, null when there is none.
CGeoTool *GeoCurrentTool(CGeoPlot2 *view);

// One pick of a multi-stage tool.
struct TGeoPick {
    bool defined = false;
    double x = 0;
    double y = 0;
    TCasRef value;
    TGeoObject *object = nullptr;
};

class CMultiStageActionSequence : public CGeoTool {
public:
    // capacity: N, the most picks; command: the CAS command built.
    CMultiStageActionSequence(CGeoPlot2 *view, int capacity, std::uint32_t stageKinds, const char *command);

    const char16_t *ShowPrompt() override;
    bool CanPick(const TGeoObject &object) override;
    void *MakePick(double x, double y, TGeoObject *object) override;
    bool AddPick(double x, double y, TGeoObject *object, void *value) override;
    bool UndoPick() override;

    virtual std::uint32_t GetStagePromptId();
    virtual std::uint32_t GetStageKind();
    // Adds the result; the index the recompute may start from.
    virtual int AddResult();
    virtual int GetStageCount() { return capacity; }
    virtual void AdjustArguments(std::vector<TCasRef> &args) { (void)args; }
    // A new handle: the command over the picks made so far.
    virtual void *BuildCommand();
    // Whether a pick ends the picking before the count is reached.
    virtual bool FinishesEarly(double, double, TGeoObject *) { return false; }
    // Whether the tool ends after adding (rather than starting again).
    virtual bool EndsAfterResult() { return !repeat; }

    // Records a pick and advances the stage.
    void StorePick(double x, double y, TGeoObject *object, void *value, bool advance);
    // Bare locations become new free points, in pick order.
    void CreatePendingPoints(bool recompute);
    // Adds the result, recomputes, and starts again or ends.
    void Finish();

    int stage = 0;
    int pointPromptStage = -1;
    bool repeat = true;
    int firstNewIndex = GeoAppend;
    int capacity;
    std::vector<TGeoPick> picks;
    std::uint32_t stageKinds;
    const char *command;
    bool measure = false;   // the result is a measure
};

} // namespace geometry
