/*
 * Walks a folder tree and reads each file whole, in binary, into a map sorted by relative path.
 */
#include "tests/support/folder_snapshot.h"

#include <fstream>
#include <iterator>
#include <system_error>

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path &root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    std::error_code error;
    // The error code replaces exceptions: a missing root gives an empty map, and an error on the
    // way ends the walk with what was read so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            tree[name + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return tree;
}
