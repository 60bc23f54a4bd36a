// Host file services of the firmware: calculator files by kind and name in
// the current calculator's content folder on the PC. Each kind has its
// sub-folder and extension; kind 255 takes a full path. A name is one path
// component: names with a separator, "." or ".." are refused, so a name
// received from outside never reaches another folder.
#pragma once

#include <cstdint>
#include <string>

struct TCalcFile;

inline constexpr int HostFileKindSettings = 0;
inline constexpr int HostFileKindPrograms = 6;
inline constexpr int HostFileKindAppPrograms = 8;
inline constexpr int HostFileKindFullPath = 255;

// The content folder of the calculator whose firmware runs (UTF-8 path).
void SetHostFileRoot(const std::string &folder);
const std::string &HostFileRoot();
// The file's path, or empty when the name is refused.
std::string HostFilePath(int kind, const char16_t *name);

// truncate: 1 create or truncate, 0 append (with write).
bool FileOpen(int kind, const char16_t *name, TCalcFile **file, bool write, bool truncate);
std::uint32_t FileRead(TCalcFile *file, void *buffer, std::uint32_t n);
std::uint32_t FileWrite(TCalcFile *file, const void *buffer, std::uint32_t n);
std::uint32_t FileSize(TCalcFile *file);
void FileClose(TCalcFile *file);
void FileDelete(int kind, const char16_t *name);
