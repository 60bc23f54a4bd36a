// Where the emulator's link sockets live: $XDG_RUNTIME_DIR when it is a
// private folder of this user, else a private folder of our own under /tmp.
#pragma once

#include <string>

// Empty when no folder passes the checks (then nothing is scanned).
std::string emulator_socket_folder();

// True when path is a real folder (not a link) owned by this user that no
// one else may write to.
bool is_private_folder(const std::string &path);
