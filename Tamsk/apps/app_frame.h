// The frame the apps share: their record built from the app table, a view
// table of their own, the symbolic setup form in view 3, the start that
// opens one view, the release of what a state block references, the state
// block's chunk reader and writer, and a real's bytes in a state block.
#pragma once

#include "Tamsk/home/settings/symb_setup_form.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace appframe {

// The app's class as the app table holds it, its views copied into views;
// with clearHandlers, the copies lose their enter and leave.
inline TAppClass AppClassFromTable(int app, TAppViewEntry *views, std::uint32_t viewCount, bool clearHandlers = true)
{
    const TAppDescriptor *entry = AppTableEntry(app);
    TAppClass c = *entry->appClass;
    for (std::uint32_t v = 0; v < viewCount; ++v) {
        views[v] = c.views[v];
        if (clearHandlers) {
            views[v].enter = nullptr;
            views[v].leave = nullptr;
        }
    }
    c.viewCount = viewCount;
    c.views = views;
    return c;
}

// Gives the class the view table own: the class's views, at most N of them,
// copied in (unless the class already uses own), and the class pointed at
// it. Answers the class's view count, below which the caller then sets its
// own hooks on the entries of own.
template <std::size_t N>
std::uint32_t GiveOwnViewTable(TAppClass &appClass, TAppViewEntry (&own)[N])
{
    const std::uint32_t count = appClass.viewCount < N ? appClass.viewCount : static_cast<std::uint32_t>(N);
    if (appClass.views != own)
        for (std::uint32_t v = 0; v < count; ++v)
            own[v] = appClass.views[v];
    appClass.views = own;
    appClass.viewCount = count;
    return count;
}

// Gives views 0 .. N - 1 their name and help string ids.
template <std::size_t N>
void NameViews(TAppViewEntry *views, const std::uint32_t (&names)[N], const std::uint32_t (&help)[N])
{
    for (std::size_t v = 0; v < N; ++v) {
        views[v].nameId = names[v];
        views[v].helpId = help[v];
    }
}

// Puts the symbolic setup form's handlers on a view.
inline void UseSymbSetupView(TAppViewEntry &view)
{
    const TAppViewEntry setup = AppSymbSetupView();
    view.enter = setup.enter;
    view.leave = setup.leave;
    view.getState = setup.getState;
    view.setState = setup.setState;
    view.keyHook = setup.keyHook;
}

// A group of the app's variables or functions, with its layout word.
template <std::size_t N>
constexpr TAppVarGroup Group(std::uint32_t kind, const TBuiltinDesc (&items)[N], std::uint32_t layout = 0)
{
    return {kind, static_cast<std::uint32_t>(N), items, layout};
}

// A start that opens one view.
template <int View>
bool StartOnView(CApp *)
{
    if (g_system)
        g_system->ShowAppView(View, nullptr);
    return false;
}

inline void ExitQuietly(CApp *) {}

// A release hook: Free frees what the app's state block references.
template <void (*Free)(const void *state)>
void ReleaseStateWith(CApp *app)
{
    Free(app->Descriptor().state);
}

// The block of a state that writes itself from its defaults.
template <typename State, std::uint32_t Bytes, void (*Write)(const State &, std::uint8_t *)>
const std::uint8_t *DefaultStateBlock()
{
    static const auto *block = [] {
        static std::uint8_t bytes[Bytes] = {};
        Write(State{}, bytes);
        return bytes;
    }();
    return block;
}

// Reads chunk 0 of the app's file: a block the reader refuses is not the
// app's, and the state starts from the defaults. With a writer, a block read
// is written back into the state in its own form.
template <typename State, std::uint32_t Bytes>
bool ReadStateBlock(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor,
                    bool (*read)(const std::uint8_t *, std::size_t, State *), const std::uint8_t *defaults,
                    void (*writeBack)(const State &, std::uint8_t *))
{
    if (index != 0)
        return false;
    State s;
    if (!read(static_cast<const std::uint8_t *>(data), length, &s)) {
        std::memcpy(descriptor->state, defaults, Bytes);
        return false;
    }
    if (writeBack)
        writeBack(s, static_cast<std::uint8_t *>(descriptor->state));
    return false;
}

// Writes chunk 0 of the app's file: the state's block, or the defaults' when
// the state is out of its ranges.
template <typename State, std::uint32_t Bytes>
int WriteStateBlock(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor,
                    bool (*read)(const std::uint8_t *, std::size_t, State *),
                    void (*write)(const State &, std::uint8_t *))
{
    if (index != 0)
        return ChunkEnd;
    auto *block = static_cast<std::uint8_t *>(std::malloc(Bytes));
    if (!block)
        return ChunkEnd;
    State s;
    if (!read(static_cast<const std::uint8_t *>(descriptor->state), Bytes, &s))
        s = State{};
    write(s, block);
    *data = block;
    *length = Bytes;
    return ChunkWriteAndFree;
}

// A real as a state block holds it: 16 bytes, little-endian.
inline TBcdReal ReadBlockReal(tamsk::TByteReader &in)
{
    TBcdReal r{};
    r.spare = in.U16LE();
    r.type = in.U8();
    r.kind = in.I8();
    r.exponent = in.I32LE();
    r.mantissa = in.U64LE();
    return r;
}

inline void WriteBlockReal(tamsk::TByteWriter &out, const TBcdReal &r)
{
    out.U16LE(r.spare);
    out.U8(r.type);
    out.U8(static_cast<std::uint8_t>(r.kind));
    out.U32LE(static_cast<std::uint32_t>(r.exponent));
    out.U64LE(r.mantissa);
}

} // namespace appframe
