#include "Tamsk/native/host_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

struct TCalcFile {
    std::FILE *stream;
};

namespace {

struct TKindFolder {
    int kind;
    const char *folder;
    const char *extension;
};

constexpr TKindFolder kKindFolders[] = {
    {HostFileKindSettings, "", ""},
    {HostFileKindPrograms, "Programs", ".vexaprgm"},
    {HostFileKindAppPrograms, "Apps", ".vexaappprgm"},
};

std::string g_root = ".";

void AppendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 of a UTF-16 text; false for a lone surrogate.
bool ToUtf8(const char16_t *text, std::string &out)
{
    for (; *text; ++text) {
        std::uint32_t c = *text;
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, c);
    }
    return true;
}

} // namespace

void SetHostFileRoot(const std::string &folder) { g_root = folder; }

const std::string &HostFileRoot() { return g_root; }

std::string HostFilePath(int kind, const char16_t *name)
{
    std::string text;
    if (!name || !*name || !ToUtf8(name, text))
        return {};
    if (kind == HostFileKindFullPath)
        return text;
    if (text == "." || text == ".." || text.find_first_of("/\\") != std::string::npos)
        return {};
    std::string folder = "Kind" + std::to_string(kind), extension;
    for (const TKindFolder &k : kKindFolders) {
        if (k.kind == kind) {
            folder = k.folder;
            extension = k.extension;
        }
    }
    std::string path = g_root;
    if (!folder.empty())
        path += "/" + folder;
    return path + "/" + text + extension;
}

bool FileOpen(int kind, const char16_t *name, TCalcFile **file, bool write, bool truncate)
{
    *file = nullptr;
    const std::string path = HostFilePath(kind, name);
    if (path.empty())
        return false;
    if (write) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    std::FILE *stream = std::fopen(path.c_str(), !write ? "rb" : truncate ? "wb" : "ab");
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

void FileDelete(int kind, const char16_t *name)
{
    const std::string path = HostFilePath(kind, name);
    if (!path.empty())
        std::remove(path.c_str());
}
