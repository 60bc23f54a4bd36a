// The multi-stage tool: picks stored stage by stage, bare locations kept
// as pending points until the result is added, the prompt of each stage,
// and the command built from the picks.
#include "Tamsk/apps/geometry/geo_tool.h"

#include "Tamsk/builtins/cas/geometry/geo_cas_tools.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/toolboxes/ui_string_source.h"

#include <algorithm>

using namespace geometry;

namespace {

// Prompt of a stage by its kind mask (low four bits); 0: none.
constexpr std::uint32_t kKindPrompts[16] = {
    0, 2734, 2735, 2736, 2737, 0, 0, 0, 2738, 0, 2739, 0, 2738, 0, 2740, 2740,
};

constexpr std::uint32_t kPromptAnotherPoint = 2742;

} // namespace

// The base gets no prompt and no mask because ShowPrompt and CanPick work them out for each stage.
// picks has one slot more than capacity.
CMultiStageActionSequence::CMultiStageActionSequence(CGeoPlot2 *host, int n, std::uint32_t kinds, const char *name)
    : CGeoTool(host, 0, 0), capacity(n), picks(static_cast<std::size_t>(n) + 1), stageKinds(kinds), command(name)
{
}

const char16_t *CMultiStageActionSequence::ShowPrompt()
{
    const std::uint32_t id = GetStagePromptId();
    return id ? UiString(id) : u"";
}

// Each stage has one byte of stageKinds, lowest first, and the bytes repeat after four stages.
// With 0x0201, stage 0 takes a point and stage 1 a line; stage 4 uses the byte of stage 0 again.
std::uint32_t CMultiStageActionSequence::GetStageKind() { return (stageKinds >> (8 * (stage % 4))) & 0xFF; }

std::uint32_t CMultiStageActionSequence::GetStagePromptId()
{
    const std::uint32_t k = GetStageKind();
    // The first stage that asks for just a point is remembered and keeps the ordinary prompt;
    // later point stages ask for another point. With 0x0101, stage 0 gives 2734 and stage 1 gives
    // 2742.
    if ((k & 0x7F) == GeoPickPoint) {
        if (pointPromptStage == -1)
            pointPromptStage = stage;
        if (pointPromptStage != stage)
            return kPromptAnotherPoint;
    }
    return kKindPrompts[k & 0x0F];
}

bool CMultiStageActionSequence::CanPick(const TGeoObject &object)
{
    if (object.displayList.empty())
        return false;
    // Only the first primitive decides here, unlike the base version, which accepts a match
    // anywhere in the display list.
    return (GetStageKind() >> object.displayList[0].Kind()) & 1u;
}

void CMultiStageActionSequence::StorePick(double x, double y, TGeoObject *object, void *value, bool advance)
{
    TGeoPick &p = picks[static_cast<std::size_t>(stage)];
    p.x = x;
    p.y = y;
    // A null or undefined value marks a bare location. It is stored as a point value with defined
    // left false, which is how CreatePendingPoints finds it later.
    p.defined = value && !geocas::IsUndefined(value);
    if (p.defined) {
        p.value.Reset(value);
        p.object = object;
    } else {
        if (value)
            TCasRef(value).Reset();
        p.value.Reset(geocas::PointAt(x, y));
        p.object = nullptr;
    }
    ++stage;
    // MakePick passes advance as false, so building a preview never opens the entry line.
    if (advance && stage < GetStageCount())
        OpenEntryForValue();
}

void *CMultiStageActionSequence::MakePick(double x, double y, TGeoObject *object)
{
    // The preview borrows the slot of the current stage, builds the command with it and steps
    // back. The slot keeps the trial pick until the next StorePick overwrites it. A full set of
    // picks gives null.
    if (stage >= capacity)
        return nullptr;
    StorePick(x, y, object, object ? GeoNameIdentifier(*object) : geocas::Undefined(), false);
    void *result = BuildCommand();
    --stage;
    return result;
}

void *CMultiStageActionSequence::BuildCommand()
{
    std::vector<TCasRef> args;
    args.reserve(static_cast<std::size_t>(stage) + 10);
    // AdjustArguments works on copies, so its changes leave the stored picks as they were. The raw
    // pointers are collected afterwards because they borrow from the final args.
    for (int i = 0; i < stage; ++i)
        args.emplace_back(picks[static_cast<std::size_t>(i)].value.Copy());
    AdjustArguments(args);
    std::vector<const void *> raw;
    for (const TCasRef &a : args)
        raw.push_back(a.Get());
    return geocas::Command(command, raw);
}

int CMultiStageActionSequence::AddResult()
{
    TCasRef built(BuildCommand());
    if (!built.Get())
        return GeoAppend;
    TGeoAppData &d = *view->appData;
    if (measure) {
        // A measure adds no object, so GeoAppend is returned and only new points can lower the
        // recompute start.
        if (TGeoMeasure *m = d.AddMeasure(built.Get(), GeoAppend))
            m->measureFlags |= 0x01;
        return GeoAppend;
    }
    return d.AddObject(built.Get(), false, GeoAppend);
}

void CMultiStageActionSequence::CreatePendingPoints(bool recompute)
{
    TGeoAppData &d = *view->appData;
    for (int i = 0; i < stage; ++i) {
        TGeoPick &p = picks[static_cast<std::size_t>(i)];
        if (p.defined)
            continue;
        const int index = d.AddObject(p.value.Get(), recompute, GeoAppend);
        firstNewIndex = std::min(firstNewIndex, index);
        p.object = d.Object(index);
        // From here the pick refers to the new point by name, so the command depends on that
        // object and not on fixed coordinates.
        p.value.Reset(GeoNameIdentifier(*p.object));
        p.defined = true;
    }
}

void CMultiStageActionSequence::Finish()
{
    // The points must exist before AddResult builds the command, which then uses their names and
    // is added after them.
    CreatePendingPoints(false);
    const int index = AddResult();
    const int first = std::min(firstNewIndex, index);
    // The tool may end here: what the recompute needs is taken first.
    TGeoAppData *d = view->appData;
    if (EndsAfterResult()) {
        // After this only the locals d and first may be used; the members are gone.
        delete this;
    } else {
        stage = 0;
        pointPromptStage = -1;
        firstNewIndex = GeoAppend;
        for (TGeoPick &p : picks) {
            p.value.Reset();
            p.object = nullptr;
            p.defined = false;
        }
    }
    d->Recompute(first, true);
}

bool CMultiStageActionSequence::AddPick(double x, double y, TGeoObject *object, void *value)
{
    // The pick that ends the picking is not stored; its value is released and the command uses the
    // earlier picks alone.
    if (FinishesEarly(x, y, object)) {
        TCasRef(value).Reset();
        Finish();
        return true;
    }
    StorePick(x, y, object, value, true);
    if (stage != GetStageCount()) {
        // The pick just stored also fills the next stage for the preview, until the cursor
        // supplies another.
        preview.Reset(MakePick(x, y, object));
        return true;
    }
    // The tool may have deleted itself in here, so nothing but a constant is returned.
    Finish();
    return true;
}

bool CMultiStageActionSequence::UndoPick()
{
    if (stage == 0)
        return false;
    --stage;
    if (stage == 0)
        pointPromptStage = -1;
    else
        OpenEntryForValue();
    // StorePick's coordinates are still in the slot, so the cursor returns to where the undone
    // pick was made.
    const TGeoPick &p = picks[static_cast<std::size_t>(stage)];
    view->SetCursorPoint(p.x, p.y);
    return true;
}
