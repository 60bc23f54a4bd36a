/*
 * Copies captured samples, live readings and times into columns of a statistics app, and applies
 * the saved view state to the engine. Record 0 of the state block is the time or entry column, and
 * record n + 1 belongs to channel n. A store builds a node from the column's qualified name and
 * evaluates an assignment, so the interpreter decides whether it works. Range export replaces
 * whole lists, while row export appends one item per column. Looking up the target can rewrite its
 * stored name to the default. Failed range and row stores show a message and report back to the
 * caller.
 */
#include "Tamsk/apps/dezizezavure/streamer_export.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <algorithm>
#include <vector>

namespace {

// One reference held for the lifetime of the holder.
class THeld {
public:
    explicit THeld(TVexaObj *obj) : m_obj(obj) { HoldObject(m_obj); }
    ~THeld() { DropObjectRef(m_obj); }
    // A copy would drop the same reference a second time.
    THeld(const THeld &) = delete;
    THeld &operator=(const THeld &) = delete;
    // Lends the pointer without a reference of its own, so it is good only while the holder lives.
    TVexaObj *Get() const { return m_obj; }
    bool Failed() const { return !m_obj || IsErrorObject(m_obj); }

private:
    TVexaObj *m_obj;
};

bool IsStatisticsApp(const CApp *app)
{
    return app && (app->Number() == AppStatistics1Var || app->Number() == AppStatistics2Var);
}

// A column of the target as the language reaches it: the qualified name
// (the app's name with its spaces made "_", a ".", the column text) built
// as an identifier and resolved as a name, with n arguments. The name is
// only ever a name: nothing here parses text.
TVexaObj *ColumnNode(CApp *self, int record, TVexaObj *const *args, int n)
{
    const std::uint8_t *block = streamer::StateOf(self);
    // The target must exist before its name is used; the lookup may also repair the stored name
    // that the next line reads.
    if (!block || !StreamerTargetApp(self))
        return nullptr;
    // record is a place in the state block; ColumnIndex turns it into the column chosen for that
    // record.
    const std::u16string text = StreamerColumnTarget(self, streamer::ColumnIndex(block, record));
    THeld id(NewIdentifier(text.c_str(), static_cast<int>(text.size()), u'.'));
    if (id.Failed())
        return nullptr;
    const TBuiltinDesc *desc = nullptr;
    if (!ResolveName(nullptr, id.Get(), &desc, false, false) || !desc)
        return nullptr;
    if (desc->flags & BuiltinDynamic) {
        // A dynamic descriptor is resolved again from the name when run.
        FreeDescriptor(desc);
        return NewFunctionNode(id.Get(), args, n);
    }
    return NewCallNode(desc, args, n);
}

// Runs without interaction and under the system's time limit, so an export cannot stop to ask the
// user something or run on without end.
TVexaObj *Evaluate(TVexaObj *node)
{
    return EvalObjectFor(node, EvalFlagNoInteraction, SystemEvalTimeLimit());
}

// target := value (both held by the caller); true when the store worked.
bool Assign(TVexaObj *target, TVexaObj *value)
{
    // Accepts null and error objects, so callers can pass on the result of a failed build
    // unchecked.
    if (!target || IsErrorObject(target) || !value || IsErrorObject(value))
        return false;
    THeld node(NewCallNode2(BuiltinAt(RowAssign), target, value));
    if (node.Failed())
        return false;
    THeld result(Evaluate(node.Get()));
    return !result.Failed();
}

// Builds a list object from the values. Each item is held while the others are made; the result
// comes back without a reference, so the caller must take one, as AssignList does.
TVexaObj *NewRealList(const std::vector<TBcdReal> &values)
{
    std::vector<TVexaObj *> items;
    items.reserve(values.size());
    bool ok = true;
    for (const TBcdReal &v : values) {
        TVexaObj *item = NewRealObject(&v, 0, false);
        // The loop goes on after a failure so that items stays complete and the release loop below
        // treats every entry alike.
        ok = ok && item && !IsErrorObject(item);
        HoldObject(item);
        items.push_back(item);
    }
    TVexaObj *list = ok ? NewListFromItems(items.data(), static_cast<int>(items.size())) : nullptr;
    // The list is held while the items lose their temporary references, then released without
    // being given up, ready for the caller.
    HoldObject(list);
    for (TVexaObj *item : items)
        DropObjectRef(item);
    UnholdObject(list);
    return list;
}

bool AssignList(CApp *self, int record, const std::vector<TBcdReal> &values)
{
    THeld target(ColumnNode(self, record, nullptr, 0));
    THeld list(NewRealList(values));
    return Assign(target.Get(), list.Get());
}

// column(0) := value appends one item.
bool AppendValue(CApp *self, int record, const TBcdReal &value)
{
    TVexaObj *zero = StaticZero();
    THeld call(ColumnNode(self, record, &zero, 1));
    THeld item(NewRealObject(&value, 0, false));
    if (call.Failed())
        return false;
    return Assign(call.Get(), item.Get());
}

// SIZE(column); -1 when it cannot be read.
std::int32_t ColumnSize(CApp *self, int record)
{
    // Looked up once and kept for later calls.
    static const TBuiltinDesc *size = FindBuiltinByName(u"SIZE", 0);
    THeld target(ColumnNode(self, record, nullptr, 0));
    if (target.Failed() || !size)
        return -1;
    TVexaObj *argument = target.Get();
    THeld node(NewCallNode(size, &argument, 1));
    if (node.Failed())
        return -1;
    THeld result(Evaluate(node.Get()));
    // Stays -1 if the evaluation fails or its result is no integer, which callers can tell from an
    // empty column's 0.
    std::int32_t n = -1;
    if (result.Failed() || !GetIntValue(result.Get(), &n, false))
        return -1;
    return n;
}

void ShowError(std::uint32_t id)
{
    ShowMessage(id, nullptr, nullptr, false);
}

// A channel takes part only if its column is switched on, its sensor is active and it has a trace
// to read.
bool ChannelExported(CApp *self, const TStreamerApp &engine, int channel)
{
    const std::uint8_t *block = streamer::StateOf(self);
    return block && streamer::ColumnExported(block, channel + 1) && engine.channels &&
           engine.channels->IsActive(channel) && engine.channels->HasTrace(channel);
}

} // namespace

// Counts by asking for successive positions until none is left, so it always agrees with
// StreamerStatisticsApp.
int StreamerStatisticsAppCount()
{
    int n = 0;
    while (StreamerStatisticsApp(n))
        ++n;
    return n;
}

CApp *StreamerStatisticsApp(int position)
{
    if (!g_system || position < 0)
        return nullptr;
    for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i)
        if (IsStatisticsApp(g_system->apps[i]) && position-- == 0)
            return g_system->apps[i];
    return nullptr;
}

// Finds the app named in the state. If that name is empty, unknown or not a statistics app, the
// default name is written to the state and tried instead, so this lookup can change what is saved.
// Null means that the default is not available either.
CApp *StreamerTargetApp(CApp *self)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (!block || !g_system)
        return nullptr;
    const std::u16string name = streamer::TargetName(block);
    CApp *app = name.empty() ? nullptr : g_system->FindApp(name.c_str());
    if (IsStatisticsApp(app))
        return app;
    streamer::StreamerSetTargetApp(self, streamer::DefaultTargetName);
    app = g_system->FindApp(streamer::DefaultTargetName);
    return IsStatisticsApp(app) ? app : nullptr;
}

// Gives the target's position as StreamerStatisticsApp counts it. Without a match it falls back to
// the first app, or to -1 when there are none to choose from.
int StreamerTargetIndex(CApp *self)
{
    const CApp *target = StreamerTargetApp(self);
    for (int i = 0; target; ++i) {
        const CApp *app = StreamerStatisticsApp(i);
        if (!app)
            break;
        if (app == target)
            return i;
    }
    return StreamerStatisticsAppCount() ? 0 : -1;
}

std::u16string StreamerColumnText(CApp *self, int index)
{
    const CApp *target = StreamerTargetApp(self);
    // The column text depends on which of the two statistics apps is the target.
    return streamer::ColumnText(index, target && target->Number() == AppStatistics1Var);
}

std::u16string StreamerColumnTarget(CApp *self, int index)
{
    // Looking the target up first puts a missing one's name back.
    StreamerTargetApp(self);
    // Read only after the lookup, so a name that was just replaced is the one used.
    const std::uint8_t *block = streamer::StateOf(self);
    std::u16string text = block ? streamer::TargetName(block) : std::u16string();
    for (char16_t &c : text)
        if (c == u' ')
            c = u'_';
    return text + u"." + StreamerColumnText(self, index);
}

// Stores the selected points column by column and stops at the first failure; columns already
// written stay. Duplicate columns are refused up front, because a later list would replace an
// earlier one.
TStreamerExport StreamerExportRange(CApp *self, TStreamerApp &engine)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (!block)
        return TStreamerExport::NoTarget;
    if (!streamer::ColumnsDistinct(block)) {
        ShowError(kStringDuplicateColumns);
        return TStreamerExport::Duplicate;
    }
    if (!StreamerTargetApp(self)) {
        ShowError(kStringExportError);
        return TStreamerExport::NoTarget;
    }
    const std::uint32_t n = engine.exportSamples;
    // One buffer serves all columns, as each pass overwrites all n entries. Points are numbered
    // from 1, so point k goes to entry k - 1.
    std::vector<TBcdReal> values(n);
    if (streamer::ColumnExported(block, 0)) {
        for (std::uint32_t k = 1; k <= n; ++k)
            StreamerExportPointTime(engine, k, &values[k - 1]);
        if (!AssignList(self, 0, values)) {
            ShowError(kStringExportError);
            return TStreamerExport::Failed;
        }
    }
    for (int channel = 0; channel < kStreamerChannels; ++channel) {
        if (!ChannelExported(self, engine, channel))
            continue;
        for (std::uint32_t k = 1; k <= n; ++k)
            StreamerExportPointValue(engine, channel, k, &values[k - 1]);
        if (!AssignList(self, channel + 1, values)) {
            ShowError(kStringExportError);
            return TStreamerExport::Failed;
        }
    }
    return TStreamerExport::Done;
}

// The number for the next row is one more than the size of the first column: 4 items give 5. An
// unreadable column counts as empty and gives 1.
TBcdReal StreamerNextEntry(CApp *self)
{
    const std::int32_t size = ColumnSize(self, 0);
    TBcdReal out{};
    IntToReal(size < 0 ? 1 : size + 1, &out);
    return out;
}

// Appends the entry, then one live value per exported channel. The first failure ends the row, and
// a single message covers it.
bool StreamerAppendRow(CApp *self, TStreamerApp &engine, const TBcdReal &entry)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (!block)
        return false;
    bool ok = true;
    if (streamer::ColumnExported(block, 0))
        ok = AppendValue(self, 0, entry);
    for (int channel = 0; ok && channel < kStreamerChannels; ++channel) {
        if (!streamer::ColumnExported(block, channel + 1) || !engine.channels ||
            !engine.channels->HasTrace(channel))
            continue;
        TBcdReal value{};
        // Takes the live read-out, not a stored sample.
        engine.SampleValue(channel, engine.live[channel], &value);
        ok = AppendValue(self, channel + 1, value);
    }
    if (!ok)
        ShowError(kStringExportError);
    return ok;
}

// Only the time comes from the cursor here. The values come from engine.live, so live must already
// hold the readings meant for that point.
bool StreamerAddCursorPoint(CApp *self, TStreamerApp &engine)
{
    TBcdReal time{};
    engine.SampleTime(engine.cursor, &time);
    return StreamerAppendRow(self, engine, time);
}

bool StreamerCheckColumns(CApp *self)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (block && streamer::ColumnsDistinct(block))
        return true;
    ShowError(kStringDuplicateColumns);
    return false;
}

// Appending keeps rows aligned only if all exported columns are equally long. Sizes 5, 5 and 4
// lead to the overwrite question; no exported column at all is accepted.
TStreamerEventCheck StreamerCheckEventExport(CApp *self)
{
    if (!StreamerCheckColumns(self))
        return TStreamerEventCheck::Duplicate;
    const std::uint8_t *block = streamer::StateOf(self);
    // -2 means no column has been measured yet. It must differ from -1, which ColumnSize returns
    // for an unreadable column, so that several unreadable ones count as equal.
    std::int32_t length = -2;
    for (int record = 0; record < streamer::ColumnRecords; ++record) {
        if (!streamer::ColumnExported(block, record))
            continue;
        const std::int32_t n = ColumnSize(self, record);
        if (length != -2 && n != length)
            return TStreamerEventCheck::AskOverwrite;
        length = n;
    }
    return TStreamerEventCheck::Accept;
}

void StreamerClearEventColumns(CApp *self)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (!block)
        return;
    // Assigning an empty list leaves each exported column with size 0, so they are aligned again
    // for new rows.
    for (int record = 0; record < streamer::ColumnRecords; ++record)
        if (streamer::ColumnExported(block, record))
            AssignList(self, record, {});
    // The list takes the key when the queue runs next, not from inside the
    // answer's callback.
    if (g_eventQueue)
        g_eventQueue->Post(nullptr, kEventKey, 5);
}

bool StreamerShowTargetApp(CApp *self)
{
    CApp *target = StreamerTargetApp(self);
    if (!target || !g_system)
        return false;
    g_system->StartApp(target, true);
    return true;
}

// Carries the saved settings over to the engine. The window is set before the position, because
// whether the start fits depends on the window's length.
void StreamerApplyState(CApp *self, TStreamerApp &engine)
{
    const std::uint8_t *block = streamer::StateOf(self);
    if (!block)
        return;
    const TBcdReal start = streamer::StateReal(block, streamer::OffsetViewStart);
    const TBcdReal end = streamer::StateReal(block, streamer::OffsetViewEnd);
    // A negative start becomes 0 and the end is raised to at least the start, so the difference
    // below cannot turn into a huge unsigned number.
    const std::int64_t startMs = std::max<std::int64_t>(TStreamerApp::SecondsToMs(&start), 0);
    const std::int64_t endMs = std::max<std::int64_t>(TStreamerApp::SecondsToMs(&end), startMs);
    if (endMs > startMs) {
        // SetWindow recalculates plotWindowMs. If the window had to be clamped, the earlier
        // duration is put back.
        const std::uint32_t keep = engine.plotWindowMs;
        const std::uint64_t samples = engine.SamplesForMs(static_cast<std::uint64_t>(endMs - startMs));
        if (engine.SetWindow(static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, 0xFFFFFFFFu))))
            engine.plotWindowMs = keep;
    }
    const std::uint64_t first = engine.SamplesForMs(static_cast<std::uint64_t>(startMs));
    // The position is applied only if the whole window fits behind it: with a capacity of 1000 and
    // a window of 320, a start at sample 680 is taken and 681 is ignored. scroll counts columns,
    // so the sample is converted.
    if (first < engine.capacity && first + engine.window <= engine.capacity) {
        engine.cursor = static_cast<std::uint32_t>(first);
        engine.scroll = StreamerColumnOfSample(engine, engine.cursor);
    }
    engine.overlay = (block[streamer::OffsetFlagsA] & streamer::FlagOverlay) ? 1 : 0;
    engine.displayFilter = static_cast<std::uint8_t>(streamer::DisplayFilter(block));
    // Codes 6 and 7 mean nothing: they export as drawn.
    const int exportFilter = streamer::ExportFilter(block);
    engine.exportFilter = static_cast<std::uint8_t>(exportFilter <= StreamerMiddle ? exportFilter : StreamerUseDisplay);
    // Keeps the masked bit as it is, so test it for nonzero and do not compare it with 1.
    engine.fixedHistory = block[streamer::OffsetFlagsB] & streamer::FlagFixedHistory;
    engine.triggerEdge = static_cast<std::uint8_t>(streamer::TriggerEdge(block));
    // With experiments switched off, no sample count may remain, since a nonzero one lets
    // ArmExperiment and the finishing checks act.
    if (!engine.experimentFlag)
        engine.experimentSamples = 0;
}
