#include "Tamsk/native/host_files.h"

#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_writing_folder.h"

#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

// A file on disk (stream), or one in memory: written behind (the path it
// goes to and the bytes written), or read from the bytes held for it. A
// calculator file written whole at once is written aside (path) and takes
// the place of the one it replaces (replacing) when closed.
struct TCalcFile {
    std::FILE *stream = nullptr;
    std::string path;
    std::string replacing;
    std::string written;
    std::shared_ptr<const std::string> held;
    std::size_t at = 0;
};

namespace {

constexpr const char16_t *kExtensions[FileKindCount] = {
    u"",          u".vexagraph",   u".vexaapp",     u".vexalist",     u".vexamat",
    u".vexanote", u".vexaprgm",    u".vexaappnote", u".vexaappprgm",  u"",
    u"",          u".vexaexammode", u".vexapoll",   u".vexaresult",
};

constexpr std::size_t kWrittenFirstRoom = 256;

std::string g_root = ".";
// Counts the roots set: a thread's folder is made again for a new one.
std::atomic<std::uint64_t> g_rootSet{0};
const char *(*g_folderNameSource)() = nullptr;

// UTF-8 of a UTF-16 text; false for a lone surrogate.
bool ToUtf8(std::u16string_view text, std::string &out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = CodePointAt(text, i);
        if (c == LoneSurrogate)
            return false;
        AppendUtf8(out, c);
    }
    return true;
}

// UTF-16 of a UTF-8 text; false when it is not strict UTF-8.
bool ToUtf16(const std::string &text, std::u16string &out)
{
    if (text.find('\0') != std::string::npos)
        return false;
    char16_t *wide = Utf8ToNewWideText(text.c_str());
    if (!wide)
        return false;
    out = wide;
    std::free(wide);
    return true;
}

bool IsDotName(std::u16string_view name) { return name == u"." || name == u".."; }

// One path component: not empty, no separator, no control character, no
// lone surrogate (checked when converting), not "." or "..".
bool IsOneComponent(std::u16string_view name)
{
    if (name.empty() || IsDotName(name))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\'; });
}

// The current calculator's folder, kept for the root and folder name it was
// made for: the files of one calculator are asked for one after another.
struct TFolderSeen {
    // The root's count when it was made (0: never).
    std::uint64_t rootSet = 0;
    std::string name;
    bool usable = false;
    std::string folder;
    // Its path's length in UTF-16 units; npos when it is not UTF-8.
    std::size_t units = std::u16string::npos;
};
thread_local TFolderSeen t_folderSeen;

// The current calculator's folder (UTF-8) and the UTF-16 length of its
// path; null when its name is refused.
const std::string *CalculatorFolder(std::size_t *units = nullptr)
{
    const char *name = g_folderNameSource ? g_folderNameSource() : nullptr;
    const std::string_view given = name ? std::string_view(name) : std::string_view();
    TFolderSeen &seen = t_folderSeen;
    const std::uint64_t rootSet = g_rootSet.load(std::memory_order_acquire);
    if (seen.rootSet != rootSet || seen.name != given || seen.folder.empty()) {
        seen.rootSet = rootSet;
        seen.name = given;
        seen.folder = g_root;
        std::u16string wide;
        seen.usable = given.empty() || (given.size() <= HostFolderNameMax && ToUtf16(seen.name, wide) &&
                                        IsOneComponent(wide));
        if (!given.empty()) {
            seen.folder += '/';
            seen.folder += given;
        }
        std::u16string path16;
        seen.units = ToUtf16(seen.folder, path16) ? path16.size() : std::u16string::npos;
    }
    if (units)
        *units = seen.units;
    return seen.usable ? &seen.folder : nullptr;
}

// The folder this thread made last: the files of one calculator go one after
// another, and its folder is not looked up again for each of them. A file
// that cannot be created for want of its folder makes it again (FileOpen).
thread_local std::string t_madeFolder;

void CreateFolder(const std::string &folder, bool again = false)
{
    if (!again && folder == t_madeFolder)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
    t_madeFolder = folder;
}

// The length in UTF-8 bytes of the file name of the kind, extension (ASCII)
// included, counted without making it; false when the name is refused.
bool FileNameBytes(int kind, std::u16string_view name, std::size_t &bytes)
{
    const char16_t *extension = FileKindExtension(kind);
    if (!extension || !IsOneComponent(name))
        return false;
    std::size_t count = std::char_traits<char16_t>::length(extension);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] < 0x80) {
            ++count;
            continue;
        }
        const char32_t c = CodePointAt(name, i);
        if (c == LoneSurrogate)
            return false;
        count += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    bytes = count;
    return count <= static_cast<std::size_t>(HostFileNameBytesMax);
}

// Appends the file name of the kind in UTF-8 to out; the name has passed
// FileNameBytes, which counted bytes for it.
void AppendFileName8(int kind, std::u16string_view name, std::size_t bytes, std::string &out)
{
    const std::u16string_view extension(FileKindExtension(kind));
    if (bytes == name.size() + extension.size()) {
        // ASCII only: one byte a unit.
        const std::size_t at = out.size();
        out.resize(at + bytes);
        char *to = out.data() + at;
        for (char16_t c : name)
            *to++ = static_cast<char>(c);
        for (char16_t c : extension)
            *to++ = static_cast<char>(c);
        return;
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        AppendUtf8(out, CodePointAt(name, i));
    for (char16_t c : extension)
        out += static_cast<char>(c);
}

// Whether the folder's entry is a regular file (symbolic links followed).
bool IsRegularFile(const std::string &folder, const dirent &entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat status {};
    const std::string path = folder + '/' + entry.d_name;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

enum class TPathUse { Check, Make };

// The path in UTF-8 (made only for TPathUse::Make, which also makes the
// calculator's folder), and in UTF-16 when asked for; false when anything
// in it is refused or the path passes the path buffer.
bool BuildPath(int kind, std::u16string_view text, TPathUse use, std::string &path8, std::u16string *path16)
{
    std::size_t units = std::u16string::npos;
    if (kind == FileKindFullPath) {
        if (text.empty() || !ToUtf8(text, path8))
            return false;
    } else {
        // The name is checked and measured in place: a check makes nothing,
        // and a path is made in one block.
        std::size_t fileBytes = 0;
        std::size_t folderUnits = 0;
        const std::string *folder = FileNameBytes(kind, text, fileBytes) ? CalculatorFolder(&folderUnits) : nullptr;
        if (!folder)
            return false;
        // The name came as UTF-16: its length and the extension's are known.
        if (folderUnits != std::u16string::npos)
            units = folderUnits + 1 + text.size() + std::char_traits<char16_t>::length(FileKindExtension(kind));
        if (use == TPathUse::Make || units == std::u16string::npos) {
            if (use == TPathUse::Make)
                CreateFolder(*folder);
            path8.clear();
            path8.reserve(folder->size() + 1 + fileBytes);
            path8 += *folder;
            path8 += '/';
            AppendFileName8(kind, text, fileBytes, path8);
        }
    }
    if (path16 || units == std::u16string::npos) {
        std::u16string converted;
        if (!ToUtf16(path8, converted))
            return false;
        units = converted.size();
        if (path16)
            *path16 = std::move(converted);
    }
    return units < static_cast<std::size_t>(HostPathUnits);
}

// Where a calculator file written whole is written until closed: a folder
// of the calculator's folder, so that a file is found whole or not at all,
// whatever becomes of the program meanwhile. The name is unique among the
// processes and threads that write to the folder. What a program stopped
// while writing leaves there is never listed, and goes when the calculator
// starts again (RemoveAbandonedWrites).
constexpr const char *kWritingFolder = "/.writing";
static_assert(std::string_view(kWritingFolder).substr(1) == HostWritingFolder);

std::FILE *OpenAside(const std::string &path, std::string &aside)
{
    static std::atomic<unsigned> s_count{0};
    const std::string folder = path.substr(0, path.rfind('/')) + kWritingFolder;
    aside = folder + '/' + std::to_string(::getpid()) + '-' + std::to_string(++s_count);
    std::FILE *stream = std::fopen(aside.c_str(), "wb");
    // The folder is made when missing; another writer may take it away
    // again once its own file is in place.
    for (int again = 0; !stream && errno == ENOENT && again < 3; ++again) {
        // The calculator's folder too went away since this thread made it.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno == ENOENT)
            CreateFolder(folder, true);
        stream = std::fopen(aside.c_str(), "wb");
    }
    // It keeps the mode of the file it replaces (a private one stays so).
    struct stat status {};
    if (stream && ::stat(path.c_str(), &status) == 0)
        ::fchmod(::fileno(stream), status.st_mode & 07777);
    return stream;
}

// The file written aside takes its place when written whole; otherwise it
// goes, and the file it was to replace stays as it was.
void PutInPlace(TCalcFile &file)
{
    const bool written = !std::ferror(file.stream);
    const bool closed = std::fclose(file.stream) == 0;
    if (!written || !closed || std::rename(file.path.c_str(), file.replacing.c_str()) != 0)
        std::remove(file.path.c_str());
    // Left empty, the folder goes (another writer's file keeps it).
    ::rmdir(file.path.substr(0, file.path.rfind('/')).c_str());
}

// The process a file of the writing folder was named by (OpenAside), or 0
// for a name it does not make.
pid_t WriterOf(std::string_view file)
{
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 9 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dash = file.find('-');
    if (dash == std::string_view::npos || !digits(file.substr(0, dash)) || !digits(file.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::strtol(std::string(file.substr(0, dash)).c_str(), nullptr, 10));
}

} // namespace

void RemoveAbandonedWrites()
{
    const std::string *current = CalculatorFolder();
    if (!current)
        return;
    const std::string writing = *current + kWritingFolder;
    DIR *listing = ::opendir(writing.c_str());
    if (!listing)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> closing(listing, ::closedir);
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(listing)) {
        const pid_t writer = WriterOf(entry->d_name);
        // A writer that still runs (this program, or one of another user's)
        // may yet put its file in place.
        if (writer <= 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        ::unlink((writing + '/' + entry->d_name).c_str());
    }
    ::rmdir(writing.c_str());
}

const char16_t *FileKindExtension(int kind)
{
    return kind >= 0 && kind < FileKindCount ? kExtensions[kind] : nullptr;
}

void SetHostFileRoot(const std::string &folder)
{
    g_root = folder;
    g_rootSet.fetch_add(1, std::memory_order_release);
}

const std::string &HostFileRoot() { return g_root; }

void SetHostFolderNameSource(const char *(*source)()) { g_folderNameSource = source; }

char16_t *MakeFilePath(char16_t *destination, int kind, const char16_t *name)
{
    destination[0] = 0;
    std::string path8;
    std::u16string path16;
    if (kind == FileKindFullPath || !name || !BuildPath(kind, name, TPathUse::Make, path8, &path16))
        return nullptr;
    std::copy(path16.begin(), path16.end(), destination);
    destination[path16.size()] = 0;
    return destination;
}

std::string HostFilePath(int kind, const char16_t *name)
{
    std::string path8;
    if (!name || !BuildPath(kind, name, TPathUse::Make, path8, nullptr))
        return std::string();
    return path8;
}

bool HostFilePathFits(int kind, std::u16string_view name)
{
    std::string path8;
    return kind != FileKindFullPath && BuildPath(kind, name, TPathUse::Check, path8, nullptr);
}

bool HostFileNameUsable(int kind, std::u16string_view name)
{
    std::size_t bytes = 0;
    return kind != FileKindFullPath && FileNameBytes(kind, name, bytes);
}

bool FileOpen(int kind, const char16_t *name, TCalcFile **file, bool write, bool replace)
{
    *file = nullptr;
    std::string path = HostFilePath(kind, name);
    if (path.empty())
        return false;
    const bool behind = write && replace && kind != FileKindFullPath && HostFilesWrittenBehind();
    if (behind) {
        *file = new TCalcFile;
        (*file)->path = std::move(path);
        return true;
    }
    if (HostFilesHeld()) {
        // Written or appended at once, or named by a full path (which may
        // name a held file in other words): after what is held.
        if (write || kind == FileKindFullPath)
            FlushHostFiles();
        const host_files_behind::THeld held = write ? host_files_behind::THeld{} : host_files_behind::Held(path);
        if (held.removed)
            return false;
        if (held.Any()) {
            *file = new TCalcFile;
            (*file)->held = held.bytes;
            return true;
        }
    }
    const char *mode = !write ? "rb" : replace ? "wb" : "ab";
    const bool aside = write && replace && kind != FileKindFullPath;
    std::string asidePath;
    std::FILE *stream = aside ? OpenAside(path, asidePath) : std::fopen(path.c_str(), mode);
    // The folder went away since this thread made it.
    if (!stream && !aside && write && errno == ENOENT && kind != FileKindFullPath) {
        CreateFolder(path.substr(0, path.rfind('/')), true);
        stream = std::fopen(path.c_str(), mode);
    }
    if (!stream)
        return false;
    *file = new TCalcFile;
    (*file)->stream = stream;
    if (aside) {
        (*file)->path = std::move(asidePath);
        (*file)->replacing = path;
    }
    return true;
}

std::uint32_t FileRead(TCalcFile *file, void *buffer, std::uint32_t n)
{
    if (!file || !n)
        return 0;
    if (file->stream)
        return static_cast<std::uint32_t>(std::fread(buffer, 1, n, file->stream));
    if (!file->held || file->at >= file->held->size())
        return 0;
    const std::size_t count = std::min<std::size_t>(n, file->held->size() - file->at);
    std::memcpy(buffer, file->held->data() + file->at, count);
    file->at += count;
    return static_cast<std::uint32_t>(count);
}

std::uint32_t FileWrite(TCalcFile *file, const void *buffer, std::uint32_t n)
{
    if (!file || !n)
        return 0;
    if (file->stream)
        return static_cast<std::uint32_t>(std::fwrite(buffer, 1, n, file->stream));
    if (file->held)
        return 0;
    // A file written behind comes in a few pieces (a chunk's length, then
    // its bytes): room for the first of them and what usually follows.
    if (file->written.empty())
        file->written.reserve(std::max<std::size_t>(n, kWrittenFirstRoom));
    file->written.append(static_cast<const char *>(buffer), n);
    return n;
}

std::uint32_t FileSize(TCalcFile *file)
{
    if (!file)
        return 0;
    if (!file->stream) {
        const std::size_t size = file->held ? file->held->size() : file->written.size();
        return static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFFFFFFu));
    }
    const long at = std::ftell(file->stream);
    if (std::fseek(file->stream, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(file->stream);
    std::fseek(file->stream, at, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint32_t>(std::min<long>(size, 0xFFFFFFFFL));
}

void FileClose(TCalcFile *file)
{
    if (!file)
        return;
    if (file->stream && !file->replacing.empty())
        PutInPlace(*file);
    else if (file->stream)
        std::fclose(file->stream);
    else if (!file->held)
        host_files_behind::Put(std::move(file->path), std::move(file->written));
    delete file;
}

int FileDelete(int kind, const char16_t *name)
{
    const std::string path = kind == FileKindFullPath ? std::string() : HostFilePath(kind, name);
    if (path.empty())
        return 0;
    // A file held goes behind the writes before it.
    if (!HostFilesWrittenBehind() && !HostFilesHeld())
        return std::remove(path.c_str()) == 0 ? 1 : 0;
    const host_files_behind::THeld held = host_files_behind::Held(path);
    std::error_code error;
    const bool there = held.Any() ? !held.removed : std::filesystem::exists(path, error);
    if (there)
        host_files_behind::Remove(path);
    return there ? 1 : 0;
}

void FindFiles(int kind, TFoundFileFn found, void *user)
{
    const char16_t *extension = FileKindExtension(kind);
    const std::string *current = found && extension ? CalculatorFolder() : nullptr;
    if (!current)
        return;
    // A copy: what the callback does may select another calculator.
    const std::string folder = *current;
    CreateFolder(folder);
    const std::u16string_view wanted(extension);
    // The extensions are ASCII: a file of another kind is passed over
    // before its name is converted.
    const std::string wanted8(wanted.begin(), wanted.end());
    const auto ofKind = [&](std::string_view file8) {
        return wanted8.empty() || (file8.size() > wanted8.size() && file8.ends_with(wanted8));
    };
    // Files written or deleted behind count as done.
    std::map<std::string, bool, std::less<>> held;
    if (HostFilesHeld())
        host_files_behind::ForEachHeldIn(folder, wanted8, [&](std::string_view file, bool removed) {
            if (ofKind(file))
                held[std::string(file)] = removed;
        });
    // Whether the search ends there.
    const auto offer = [&](const std::string &file8) {
        std::u16string entry;
        if (!ToUtf16(file8, entry))
            return false;
        const std::size_t dot = entry.rfind(u'.');
        if (!wanted.empty() && (dot == std::u16string::npos || std::u16string_view(entry).substr(dot) != wanted))
            return false;
        const std::u16string name = entry.substr(0, dot);
        // Only names that can be opened again are handed out.
        return IsOneComponent(name) && found(name.c_str(), user);
    };
    if (DIR *listing = ::opendir(folder.c_str())) {
        const std::unique_ptr<DIR, int (*)(DIR *)> closing(listing, ::closedir);
        while (const dirent *entry = ::readdir(listing)) {
            const std::string_view file8(entry->d_name);
            if (!ofKind(file8) || !IsRegularFile(folder, *entry))
                continue;
            const auto heldFile = held.find(file8);
            if (heldFile != held.end()) {
                const bool removed = heldFile->second;
                held.erase(heldFile);
                if (removed)
                    continue;
            }
            if (offer(std::string(file8)))
                return;
        }
    }
    for (const auto &[file8, removed] : held)
        if (!removed && offer(file8))
            return;
}

char16_t *DupWideText(const void *bytes, int n)
{
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    auto *text = static_cast<char16_t *>(std::malloc((count + 2) & ~std::size_t{1}));
    if (!text)
        return nullptr;
    if (count)
        std::memcpy(text, bytes, count & ~std::size_t{1});
    text[count / 2] = 0;
    return text;
}

std::vector<std::u16string> FileNamesOfKind(int kind)
{
    std::vector<std::u16string> names;
    FindFiles(
        kind,
        [](const char16_t *name, void *user) {
            static_cast<std::vector<std::u16string> *>(user)->emplace_back(name);
            return false;
        },
        &names);
    return names;
}
