/*
 * Picks the folder for the sockets by testing what the path is, who owns it and who may write to
 * it. Each test that fails yields a text, and an empty text means that the folder passed. The
 * runtime folder is tried first; otherwise the fallback is made or reused, and the reason returned
 * is the fallback's.
 */
#include "source/device/pipe/socket_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

std::string private_folder_problem(const std::string &path)
{
    struct stat st {};
    if (path.empty() || path[0] != '/')
        return "the folder \"" + path + "\" is not an absolute path";
    // lstat does not follow a link in the last part of the path; stat would describe its
    // destination, and the link test below could not see it.
    if (lstat(path.c_str(), &st) != 0)
        return "the folder " + path + " cannot be used: " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return "the folder " + path + " is a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder";
    if (st.st_uid != geteuid())
        return "the folder " + path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // 022 is the write bit of group and others: mode 0755 passes, 0775 does not.
    if ((st.st_mode & 022) != 0)
        return "other users may write to the folder " + path;
    return std::string();
}

bool is_private_folder(const std::string &path) { return private_folder_problem(path).empty(); }

Socket_folder_choice choose_socket_folder(const char *runtime_dir, const std::string &fallback)
{
    if (runtime_dir && is_private_folder(runtime_dir))
        return {runtime_dir, std::string()};
    // Made private; an existing folder of that name is checked as it is,
    // never taken over or loosened.
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {std::string(), "the folder " + fallback + " cannot be made: " + std::strerror(errno)};
    std::string problem = private_folder_problem(fallback);
    if (!problem.empty())
        return {std::string(), std::move(problem)};
    return {fallback, std::string()};
}

Socket_folder_choice emulator_socket_folder_choice()
{
    return choose_socket_folder(std::getenv("XDG_RUNTIME_DIR"), "/tmp/linkdesk-" + std::to_string(geteuid()));
}

std::string emulator_socket_folder() { return emulator_socket_folder_choice().path; }
