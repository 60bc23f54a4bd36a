// The state hooks of the explorer and solver apps, whose whole state is one
// block in their codec's form: the default block, the app file's chunk 0
// read and written through the codec (a block the codec refuses leaves the
// defaults), and the state loaded from and stored into an app's block.
#pragma once

#include "Tamsk/apps/app_frame.h"

#include <cstddef>
#include <cstdint>

namespace appframe {

// Zero bytes: the defaults of the states whose all-zero block is blank.
template <std::uint32_t Bytes>
const std::uint8_t *ZeroStateBlock()
{
    static const std::uint8_t bytes[Bytes] = {};
    return bytes;
}

// Defaults: the default block (State{} in the codec's form unless given).
// Rewrite: a block read goes into the state in the codec's own form.
template <typename State, std::uint32_t Bytes, bool (*Read)(const std::uint8_t *, std::size_t, State *),
          void (*Write)(const State &, std::uint8_t *),
          const std::uint8_t *(*Defaults)() = DefaultStateBlock<State, Bytes, Write>, bool Rewrite = false>
struct TBlockStateHooks {
    static const std::uint8_t *DefaultState() { return Defaults(); }

    // The state of the app's block; State{} when the block is out of its
    // ranges or there is no app.
    static State Load(CApp *app)
    {
        State s;
        if (!app || !Read(static_cast<const std::uint8_t *>(app->GetData()), Bytes, &s))
            s = State{};
        return s;
    }

    static void Store(CApp *app, const State &s)
    {
        if (app)
            Write(s, static_cast<std::uint8_t *>(app->GetDataForWrite()));
    }

    static bool ReadChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
    {
        return ReadStateBlock<State, Bytes>(index, data, length, descriptor, Read, Defaults(),
                                            Rewrite ? Write : nullptr);
    }

    static int WriteChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
    {
        return WriteStateBlock<State, Bytes>(length, data, index, descriptor, Read, Write);
    }
};

} // namespace appframe
