// Host file services of the firmware: calculator files by kind and name in
// the current calculator's content folder on the PC. The kind picks the
// extension (TFileKind); kind 255, for FileOpen only, takes a full path.
// The folder name and every file name are one path component: a name with a
// separator, a control character, a lone surrogate, "." or ".." is refused,
// and so is a file name whose UTF-8 form passes the 255 bytes a file system
// allows, and a path longer than the 259 units of a path buffer (never cut),
// so a name received from outside never reaches another folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCalcFile;

enum TFileKind : int {
    FileKindSystem = 0,       // system files named in full (calc.settings, settings ...)
    FileKindGraph = 1,
    FileKindApp = 2,
    FileKindList = 3,
    FileKindMatrix = 4,
    FileKindNote = 5,
    FileKindProgram = 6,
    FileKindAppNote = 7,
    FileKindAppProgram = 8,
    FileKindPlain9 = 9,
    FileKindPlain10 = 10,
    FileKindExamMode = 11,
    FileKindPoll = 12,
    FileKindPollResult = 13,
    FileKindCount = 14,
    FileKindFullPath = 255,
};

inline constexpr int HostFileKindSettings = FileKindSystem;
inline constexpr int HostFileKindPrograms = FileKindProgram;
inline constexpr int HostFileKindAppPrograms = FileKindAppProgram;
inline constexpr int HostFileKindFullPath = FileKindFullPath;

// Path buffers hold 260 UTF-16 units, the terminator included.
inline constexpr int HostPathUnits = 260;
// Longest folder name of a calculator (8-bit characters).
inline constexpr int HostFolderNameMax = 258;
// Longest file name, its extension included, in UTF-8 bytes.
inline constexpr int HostFileNameBytesMax = 255;

// The extension of a kind ("" for kinds 0, 9 and 10), null for other kinds.
const char16_t *FileKindExtension(int kind);

// The folder that holds the calculators' folders (UTF-8 path, default "."),
// which the desktop sets from its work folder.
void SetHostFileRoot(const std::string &folder);
const std::string &HostFileRoot();
// The current calculator's folder name (8-bit, UTF-8 on this host), as the
// system object keeps it; null or empty: the files live in the root itself.
void SetHostFolderNameSource(const char *(*source)());

// The calculator's folder, "/", the name and the kind's extension, into a
// buffer of HostPathUnits; creates the calculator's folder when this thread
// has not made it yet (a file that finds it gone makes it again).
// Null (and an empty destination) when the folder name, the name or the
// length is refused.
char16_t *MakeFilePath(char16_t *destination, int kind, const char16_t *name);
// The same path in UTF-8 for the host's file calls; empty when refused.
// Kind 255: the name itself.
std::string HostFilePath(int kind, const char16_t *name);
// Whether the whole name (a NUL inside it counts as a control character)
// may name a file of the kind in any folder: one path component whose
// UTF-8 form with the kind's extension fits HostFileNameBytesMax. False for
// kind 255 and unknown kinds. The path may still be too long for a folder.
bool HostFileNameUsable(int kind, std::u16string_view name);
// Whether HostFilePath would give the name of the kind a path in the
// current calculator's folder; nothing is made. False for kind 255.
bool HostFilePathFits(int kind, std::u16string_view name);

// Without write: read only. With write and replace: emptied (created when
// missing). With write alone: appended to.
bool FileOpen(int kind, const char16_t *name, TCalcFile **file, bool write, bool replace);
// Bytes read (a read error gives a short count); 0 for null.
std::uint32_t FileRead(TCalcFile *file, void *buffer, std::uint32_t n);
std::uint32_t FileWrite(TCalcFile *file, const void *buffer, std::uint32_t n);
std::uint32_t FileSize(TCalcFile *file);
// Closes and deletes the open file; null is ignored.
void FileClose(TCalcFile *file);
// Nonzero when the file was deleted.
int FileDelete(int kind, const char16_t *name);

// Calls found(name, user) for each file of the kind in the calculator's
// folder, the name taken up to its last "." (whole without one), until the
// callback answers true. Kinds with an extension match it exactly.
using TFoundFileFn = bool (*)(const char16_t *name, void *user);
void FindFiles(int kind, TFoundFileFn found, void *user);

// The names FindFiles finds for the kind, in its order.
std::vector<std::u16string> FileNamesOfKind(int kind);

// A new text (std::malloc) of n bytes of UTF-16 followed by a zero unit; for
// an odd n the zero unit replaces the last byte; empty when n <= 0. Null
// only when memory runs out.
char16_t *DupWideText(const void *bytes, int n);
