// Helpers of the statistics apps' file tests: the records of an app file
// taken apart and put back together, and a fixture that saves the built-in
// app and loads a file as another app.
#pragma once

#include "tests/Tamsk/system/apps/app_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stat_file_test {

// The records after the file's header, each without its length word.
inline std::vector<Bytes> Records(const Bytes &file)
{
    std::vector<Bytes> out;
    std::size_t at = AppFileHeaderBytes;
    while (at + 4 <= file.size()) {
        const std::uint32_t n = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
        at += 4;
        if (at + n > file.size())
            break;
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return out;
}

inline Bytes Header(const Bytes &file) { return Bytes(file.begin(), file.begin() + AppFileHeaderBytes); }

inline Bytes Join(const Bytes &header, const std::vector<Bytes> &records)
{
    Bytes out = header;
    for (const Bytes &r : records)
        AppendChunk(out, r);
    return out;
}

inline void PutU32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace stat_file_test

// Base is the app's test fixture, DataOf the app's reading of its state; the
// saved file of the built-in app is the one whose name holds nameFragment.
template <class Base, class TData, TData *(*DataOf)(CApp *)>
class StatFileTest : public Base {
protected:
    explicit StatFileTest(const char *nameFragment) : m_nameFragment(nameFragment) {}

    // The built-in app's file after a save.
    Bytes SavedFile()
    {
        this->app->flags |= AppFlagStateChanged;
        this->app->Save();
        for (const auto &entry : std::filesystem::directory_iterator(this->Folder()))
            if (entry.path().extension() == ".vexaapp" &&
                entry.path().filename().string().find(m_nameFragment) != std::string::npos)
                return this->FileBytes(entry.path().filename().string());
        return {};
    }
    // Writes the file as another app, loads it, runs check on it and saves
    // it again; answers the file after.
    Bytes LoadAndSave(const Bytes &file, void (*check)(CApp *) = nullptr)
    {
        this->WriteFile("Data.vexaapp", file);
        CApp *copy = CApp::Load(u"Data");
        EXPECT_NE(copy, nullptr);
        if (!copy)
            return {};
        EXPECT_NE(DataOf(copy), nullptr);
        if (check)
            check(copy);
        copy->flags |= AppFlagStateChanged;
        copy->Save();
        delete copy;
        return this->FileBytes("Data.vexaapp");
    }

private:
    const char *m_nameFragment;
};
