// Test helper: every file and folder below a root, with the bytes of each
// file, to compare a folder before and after something ran.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Folders are keyed "name/" with no bytes; files by their path below root.
std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path &root);
