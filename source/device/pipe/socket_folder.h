// Where the emulator's link sockets live: $XDG_RUNTIME_DIR when it is a
// private folder of this user, else a private folder of our own under /tmp.
// A folder someone else made first, or one others may write to, is never
// used: then there is no folder and the reason says why.
#pragma once

#include <string>

struct Socket_folder_choice {
    // Empty when no folder passes the checks (then nothing is scanned).
    std::string path;
    // Why there is no folder (English, names the folder); empty with one.
    std::string problem;
};

// runtime_dir: the value of $XDG_RUNTIME_DIR (null when unset); fallback:
// the folder made with mode 0700 when that is unusable.
Socket_folder_choice choose_socket_folder(const char *runtime_dir, const std::string &fallback);

// The choice for this process: $XDG_RUNTIME_DIR, else
// "/tmp/linkdesk-<effective uid>".
Socket_folder_choice emulator_socket_folder_choice();
std::string emulator_socket_folder();

// True when path is a real folder (not a link) owned by this user that no
// one else may write to.
bool is_private_folder(const std::string &path);

// Why path is not a private folder of this user ("" when it is one).
std::string private_folder_problem(const std::string &path);
