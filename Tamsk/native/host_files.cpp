#include "Tamsk/native/host_files.h"

#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

struct TCalcFile {
    std::FILE *stream;
};

namespace {

constexpr const char16_t *kExtensions[FileKindCount] = {
    u"",          u".vexagraph",   u".vexaapp",     u".vexalist",     u".vexamat",
    u".vexanote", u".vexaprgm",    u".vexaappnote", u".vexaappprgm",  u"",
    u"",          u".vexaexammode", u".vexapoll",   u".vexaresult",
};

std::string g_root = ".";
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

// The current calculator's folder (UTF-8); false when its name is refused.
bool CalculatorFolder(std::string &folder)
{
    folder = g_root;
    const char *name = g_folderNameSource ? g_folderNameSource() : nullptr;
    if (!name || !*name)
        return true;
    const std::size_t length = std::strlen(name);
    std::u16string wide;
    if (length > HostFolderNameMax || !ToUtf16(name, wide) || !IsOneComponent(wide))
        return false;
    folder += '/';
    folder += name;
    return true;
}

void CreateFolder(const std::string &folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
}

// The file name of the kind in UTF-8, extension included; false when the
// name is refused.
bool FileName8(int kind, std::u16string_view name, std::string &file8)
{
    const char16_t *extension = FileKindExtension(kind);
    std::string extension8;
    if (!extension || !IsOneComponent(name) || !ToUtf8(name, file8) || !ToUtf8(extension, extension8))
        return false;
    file8 += extension8;
    return file8.size() <= static_cast<std::size_t>(HostFileNameBytesMax);
}

// The path in both encodings; false when anything in it is refused.
bool BuildPath(int kind, const char16_t *name, std::string &path8, std::u16string &path16)
{
    if (!name)
        return false;
    const std::u16string_view text(name);
    if (kind == FileKindFullPath) {
        if (text.empty() || !ToUtf8(text, path8))
            return false;
    } else {
        std::string file8, folder;
        if (!FileName8(kind, text, file8) || !CalculatorFolder(folder))
            return false;
        CreateFolder(folder);
        path8 = folder + "/" + file8;
    }
    return ToUtf16(path8, path16) && path16.size() < static_cast<std::size_t>(HostPathUnits);
}

} // namespace

const char16_t *FileKindExtension(int kind)
{
    return kind >= 0 && kind < FileKindCount ? kExtensions[kind] : nullptr;
}

void SetHostFileRoot(const std::string &folder) { g_root = folder; }

const std::string &HostFileRoot() { return g_root; }

void SetHostFolderNameSource(const char *(*source)()) { g_folderNameSource = source; }

char16_t *MakeFilePath(char16_t *destination, int kind, const char16_t *name)
{
    destination[0] = 0;
    std::string path8;
    std::u16string path16;
    if (kind == FileKindFullPath || !BuildPath(kind, name, path8, path16))
        return nullptr;
    std::copy(path16.begin(), path16.end(), destination);
    destination[path16.size()] = 0;
    return destination;
}

std::string HostFilePath(int kind, const char16_t *name)
{
    std::string path8;
    std::u16string path16;
    return BuildPath(kind, name, path8, path16) ? path8 : std::string();
}

bool HostFileNameUsable(int kind, std::u16string_view name)
{
    std::string file8;
    return kind != FileKindFullPath && FileName8(kind, name, file8);
}

bool FileOpen(int kind, const char16_t *name, TCalcFile **file, bool write, bool replace)
{
    *file = nullptr;
    const std::string path = HostFilePath(kind, name);
    if (path.empty())
        return false;
    std::FILE *stream = std::fopen(path.c_str(), !write ? "rb" : replace ? "wb" : "ab");
    if (!stream)
        return false;
    *file = new TCalcFile{stream};
    return true;
}

std::uint32_t FileRead(TCalcFile *file, void *buffer, std::uint32_t n)
{
    return file && n ? static_cast<std::uint32_t>(std::fread(buffer, 1, n, file->stream)) : 0;
}

std::uint32_t FileWrite(TCalcFile *file, const void *buffer, std::uint32_t n)
{
    return file && n ? static_cast<std::uint32_t>(std::fwrite(buffer, 1, n, file->stream)) : 0;
}

std::uint32_t FileSize(TCalcFile *file)
{
    if (!file)
        return 0;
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
    std::fclose(file->stream);
    delete file;
}

int FileDelete(int kind, const char16_t *name)
{
    const std::string path = kind == FileKindFullPath ? std::string() : HostFilePath(kind, name);
    return !path.empty() && std::remove(path.c_str()) == 0 ? 1 : 0;
}

void FindFiles(int kind, TFoundFileFn found, void *user)
{
    const char16_t *extension = FileKindExtension(kind);
    std::string folder;
    if (!found || !extension || !CalculatorFolder(folder))
        return;
    CreateFolder(folder);
    const std::u16string_view wanted(extension);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::u16string entry;
        if (!ToUtf16(it->path().filename().string(), entry))
            continue;
        const std::size_t dot = entry.rfind(u'.');
        if (!wanted.empty() && (dot == std::u16string::npos || std::u16string_view(entry).substr(dot) != wanted))
            continue;
        const std::u16string name = entry.substr(0, dot);
        // Only names that can be opened again are handed out.
        if (!IsOneComponent(name))
            continue;
        if (found(name.c_str(), user))
            return;
    }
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
