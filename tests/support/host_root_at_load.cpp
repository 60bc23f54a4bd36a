// The test programs' host file root (host_root.h): made when the program
// loads, emptied before each test, removed when the program that made it
// ends.
#include "tests/support/host_root.h"

#include "Tamsk/native/host_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

struct TTestRoot {
    std::string path;
    pid_t maker = 0;

    TTestRoot()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "ldt-XXXXXX").string();
        if (error || !mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        maker = getpid();
    }
    ~TTestRoot()
    {
        // Child processes that end normally leave the folder to the test
        // program.
        if (getpid() != maker)
            return;
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

TTestRoot &Root()
{
    static TTestRoot root;
    return root;
}

class THostRootReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override
    {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(Root().path, error))
            std::filesystem::remove_all(entry.path(), error);
        SetHostFileRoot(Root().path);
    }
};

[[maybe_unused]] const bool g_registered =
    (testing::UnitTest::GetInstance()->listeners().Append(new THostRootReset), true);

} // namespace

const std::string &TestHostRoot() { return Root().path; }
