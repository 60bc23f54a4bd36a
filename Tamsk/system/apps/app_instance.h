// CApp: one app instance of the app library, a built-in app ("&" + its
// English name) or a copy under another name. Its state (kind 2: a 24-byte
// header of the descriptor's words 0-5, then [u32 length][bytes] chunks,
// chunk 0 the state block), note (kind 7) and program (kind 8) are files
// named by the instance's name; state and note are read on first use.
#pragma once

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstdint>

inline constexpr int AppNameUnits = 32;              // 31 characters and a NUL
inline constexpr std::uint32_t AppFileHeaderBytes = 24;
inline constexpr std::uint32_t AppFlagStateChanged = 0x1;
inline constexpr std::uint32_t AppFlagNoteChanged = 0x4;
// SaveAs options.
inline constexpr int AppSaveWithoutNote = 0x1;
inline constexpr int AppSaveWithoutProgram = 0x2;

class CApp {
public:
    // The built-in instance of a table descriptor; its files are written.
    explicit CApp(const TAppDescriptor &descriptor);
    // An instance from the files of that name (at most 31 characters kept).
    static CApp *Load(const char16_t *name);
    ~CApp();
    CApp(const CApp &) = delete;
    CApp &operator=(const CApp &) = delete;

    // Makes the state block valid: the file's when it fits the class, the
    // defaults else.
    void LoadData();
    const void *GetData();
    void *GetDataForWrite();
    void LoadNote();
    const char16_t *Note() const { return m_descriptor.note; }
    // Takes the text (std::malloc) as the note, marked changed.
    void SetNote(char16_t *text);

    void Save();
    // A built-in instance back to its defaults (a view of it that is shown
    // leaves for Home first); false, nothing changed, for a copy or when
    // that view cannot be left.
    bool Reset();
    // False (nothing changed) when the name is taken or not a valid name.
    bool SaveAs(const char16_t *newName, int index, int options);
    bool SaveAsCopy(const char16_t *newName, int options);

    const char16_t *Name() const { return m_name; }
    // The display name: a built-in's in the current language.
    const char16_t *GetName() const;
    bool Matches(const char16_t *text) const;
    bool IsBuiltIn() const;
    const void *GetStaticStorage() const;
    std::int32_t GetSize();
    // x min, x max, y min, y max of the plot apps; false for the others.
    bool GetPlotWindow(TBcdReal *xMin, TBcdReal *xMax, TBcdReal *yMin, TBcdReal *yMax);

    int Number() const { return m_descriptor.number; }
    const TAppClass &Class() const { return *m_descriptor.appClass; }
    TAppDescriptor &Descriptor() { return m_descriptor; }
    const TAppDescriptor &Descriptor() const { return m_descriptor; }
    CProgram &Program() { return m_program; }
    std::uint32_t flags = 0;

private:
    CApp() = default;
    void ReadStateFile();
    void ReleaseState();
    void FreeNote();
    bool WriteStateFile();

    char16_t m_name[AppNameUnits] = {};
    std::int32_t m_size = -1;
    TAppDescriptor m_descriptor;
    CProgram m_program;
};

// The header of an app file: the descriptor's words 0-5, little-endian.
// False when fewer than 24 bytes are given.
bool ReadAppFileHeader(const std::uint8_t *bytes, std::size_t size, TAppDescriptor &out);
void WriteAppFileHeader(const TAppDescriptor &descriptor, std::uint8_t out[AppFileHeaderBytes]);
