// The native data of an app whose file state is a fixed block: one TData
// (new'd, holding the block in its member block) for every state block that
// has been used, looked up by the block's address. A block's data goes with
// the block (ReleaseAppData).
#pragma once

#include "Tamsk/system/apps/app_instance.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace appframe {

template <typename TData>
std::vector<std::pair<const void *, TData *>> &AppDataTable()
{
    static auto *table = new std::vector<std::pair<const void *, TData *>>;
    return *table;
}

// A new data for the block, default-made; null when memory runs out.
template <typename TData>
TData *RegisterAppData(std::uint8_t *block)
{
    auto *data = new (std::nothrow) TData;
    if (!data)
        return nullptr;
    data->block = block;
    AppDataTable<TData>().emplace_back(block, data);
    return data;
}

// Deletes the block's data, when any.
template <typename TData>
void DropAppData(const void *block)
{
    auto &table = AppDataTable<TData>();
    const auto found = std::find_if(table.begin(), table.end(), [block](const auto &p) { return p.first == block; });
    if (found == table.end())
        return;
    delete found->second;
    table.erase(found);
}

// The data that belongs to a block, when any.
template <typename TData>
TData *FindAppData(const void *block)
{
    if (!block)
        return nullptr;
    for (const auto &[owner, data] : AppDataTable<TData>())
        if (owner == block)
            return data;
    return nullptr;
}

// The data of an app's state block, registered and decoded from the block
// on first use; null when the app is not of number appNumber, has no block
// or memory runs out.
template <typename TData>
TData *AppDataOf(CApp *app, int appNumber, void (*decode)(const std::uint8_t *, TData &))
{
    if (!app || app->Number() != appNumber)
        return nullptr;
    auto *block = static_cast<std::uint8_t *>(const_cast<void *>(app->GetData()));
    if (!block)
        return nullptr;
    if (TData *data = FindAppData<TData>(block))
        return data;
    TData *data = RegisterAppData<TData>(block);
    if (data)
        decode(block, *data);
    return data;
}

// As AppDataOf, the app's block then made ready for writing.
template <typename TData>
TData *AppDataForWrite(CApp *app, int appNumber, void (*decode)(const std::uint8_t *, TData &))
{
    TData *data = AppDataOf<TData>(app, appNumber, decode);
    if (data)
        app->GetDataForWrite();
    return data;
}

// Deletes the data of the app's state block.
template <typename TData>
void ReleaseAppData(CApp *app)
{
    if (app)
        DropAppData<TData>(app->Descriptor().state);
}

} // namespace appframe
