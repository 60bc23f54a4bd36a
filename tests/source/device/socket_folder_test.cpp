// The folder of the emulator's link sockets and of the one-program lock:
// $XDG_RUNTIME_DIR when it is private, else a fallback made private. A
// fallback someone else made first, or one others may write to, is never
// used, and the reason names the folder.
#include "source/device/pipe/socket_folder.h"
#include "tests/source/device/support/socket_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const std::string &path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SocketFolder, AFallbackThatIsNotOursIsNeverUsed)
{
    // Another user's uid for the folder made first; only root may give one.
    const bool root = geteuid() == 0;
    struct Case {
        const char *what;
        bool privateRuntime;
        std::function<void(const std::string &fallback)> prepare;
        bool usesFallback;
        const char *problem;  // a part of the reason; null: a folder is used
    } const cases[] = {
        {"a private runtime folder", true, nullptr, false, nullptr},
        {"no runtime folder: the fallback is made", false, nullptr, true, nullptr},
        {"the fallback ours already", false, [](const std::string &f) { mkdir(f.c_str(), 0700); }, true, nullptr},
        {"others may write to it", false,
         [](const std::string &f) {
             mkdir(f.c_str(), 0700);
             chmod(f.c_str(), 0777);
         },
         false, "other users may write"},
        {"a link to a private folder", false,
         [](const std::string &f) {
             mkdir((f + "-real").c_str(), 0700);
             symlink((f + "-real").c_str(), f.c_str());
         },
         false, "symbolic link"},
        {"a plain file", false, [](const std::string &f) { std::ofstream(f) << "x"; }, false, "not a folder"},
        {"its parent missing", false, nullptr, false, "cannot be made"},
        {"made first by another user", false,
         [root](const std::string &f) {
             mkdir(f.c_str(), 0700);
             if (root) {
                 EXPECT_EQ(chown(f.c_str(), 4242, 4242), 0);
             }
         },
         !root, root ? "belongs to another user" : nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Temp_folder tmp, runtime;
        const std::string parent = std::string(c.what) == "its parent missing" ? tmp.path() + "/gone" : tmp.path();
        const std::string fallback = parent + "/linkdesk-" + std::to_string(geteuid());
        if (!c.privateRuntime)
            chmod(runtime.path().c_str(), 0777);
        if (c.prepare)
            c.prepare(fallback);
        const mode_t modeBefore = modeOf(fallback);
        const Socket_folder_choice choice = choose_socket_folder(runtime.path().c_str(), fallback);
        if (c.problem) {
            EXPECT_EQ(choice.path, "");
            EXPECT_NE(choice.problem.find(c.problem), std::string::npos) << choice.problem;
            EXPECT_NE(choice.problem.find(fallback), std::string::npos) << "names the folder";
            EXPECT_EQ(modeOf(fallback), modeBefore) << "left as it was";
            continue;
        }
        EXPECT_EQ(choice.problem, "");
        EXPECT_EQ(choice.path, c.usesFallback ? fallback : runtime.path());
        EXPECT_TRUE(is_private_folder(choice.path));
        if (c.usesFallback) {
            EXPECT_EQ(modeOf(fallback) & 077, 0u) << "made private";
        }
    }
    // Unset, the runtime folder is not looked for.
    Temp_folder tmp;
    EXPECT_EQ(choose_socket_folder(nullptr, tmp.path() + "/f").path, tmp.path() + "/f");
}

} // namespace
