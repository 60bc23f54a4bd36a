// Test fixture of the system object: a desktop, a content folder of its own
// under the test output, a constructed (not started) system, and helpers
// that build calc.settings files byte by byte. Objects left behind are
// reported by the leak guard, heap blocks by LeakSanitizer.
#pragma once

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/host_root.h"
#include "tests/support/utf16_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class SystemTest : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        m_root = TestHostRoot() + "/system/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        m_desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = m_desktop.get();
        system = NewSystem();
    }
    void TearDown() override
    {
        system.reset();
        g_desktop = nullptr;
        m_desktop.reset();
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    std::unique_ptr<CSystem> NewSystem()
    {
        auto s = std::make_unique<CSystem>();
        std::snprintf(s->folderName, sizeof s->folderName, "%s", "Calc");
        return s;
    }
    std::string Folder() const { return m_root + "/Calc"; }
    std::string PathOf(const std::string &file) const { return Folder() + "/" + file; }
    Bytes FileBytes(const std::string &file) const
    {
        std::ifstream in(PathOf(file), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string &file, const Bytes &bytes) const
    {
        std::filesystem::create_directories(Folder());
        std::ofstream out(PathOf(file), std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::unique_ptr<CSystem> system;

private:
    std::string m_root;
    std::unique_ptr<CDesktop> m_desktop;
};

inline Bytes ImageBytes(const TCalcSettings &settings)
{
    Bytes out(CalcSettingsImageSize);
    WriteCalcSettingsImage(settings, out.data());
    return out;
}

inline void AppendU32(Bytes &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void AppendChunk(Bytes &out, const Bytes &chunk)
{
    AppendU32(out, static_cast<std::uint32_t>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
}


// The flat stream of an object; the object is released when unowned.
inline Bytes FlatBytes(TVexaObj *obj)
{
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    FlattenObjectToNew(obj, &size, &bytes);
    Bytes out(bytes, bytes + size);
    std::free(bytes);
    ReleaseObject(obj);
    return out;
}

inline double RealOf(const TVexaObj *obj)
{
    TBcdReal value{};
    return obj && GetRealValue(obj, &value) ? RealToDouble(&value) : -999.0;
}

// A heap copy of text, as the firmware takes texts it keeps.
inline char16_t *DupText(std::u16string_view text)
{
    return DupWideText(text.data(), static_cast<int>(2 * text.size()));
}
