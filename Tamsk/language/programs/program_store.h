// CProgram: one user program, standalone (file kind 6) or an app's (kind 8).
// It keeps a name table of what the program declares (variables, exported
// functions, view functions, key functions) so the names can be listed and
// looked up without compiling; the values, the source text and the compiled
// program are read from the file on first use.
//
// Name table, little-endian, held exactly as stored in chunk 0 of the file:
// u32 V, u16 F, u16 0, u16 W, u16 K, then V + F + W + K entries of two
// 0-ended UTF-16 texts each (A: marker "1" or "0" and a name; B: a view
// function's name, else empty). Text 2i is A of entry i, 2i + 1 its B.
// Program file: chunk 0 the table, chunks 1..V the flat values, chunk V + 1
// the source text with its 0.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <vector>

inline constexpr int ProgramNameUnits = 32;          // 31 characters and a 0
inline constexpr std::uint32_t ProgramTableHeader = 12;
inline constexpr std::uint32_t ProgramFlagChanged = 0x1;
inline constexpr std::uint32_t ProgramFlagLoaded = 0x2;
// Syntax-error lines above this are recorded without a message.
inline constexpr int ProgramErrorLineShown = 2000;

// Where a syntax error of a program that is not compiled quietly goes: the
// system records the line and shows it later. Without a hook it is dropped.
using TProgramSyntaxErrorHook = void (*)(int line);
void SetProgramSyntaxErrorHook(TProgramSyntaxErrorHook hook);
// Where the stop of a program's declarations goes when the program is
// compiled not quietly: they run, when it is compiled, for the system's time
// limit (SystemEvalTimeLimit), and end with "Program interrupted" past it.
// The system shows it later. Without a hook it is dropped.
using TProgramStopHook = void (*)();
void SetProgramStopHook(TProgramStopHook hook);

class CProgram {
public:
    CProgram() = default;
    ~CProgram();
    CProgram(const CProgram &) = delete;
    CProgram &operator=(const CProgram &) = delete;

    // A standalone program named name (at most 31 characters are kept). A
    // given image is first written as the whole file. Created, or without a
    // valid table in the file, the program starts empty and is written.
    void Init(const char16_t *name, bool create, const void *image, std::uint32_t imageSize);
    // A new standalone program named name that starts empty and is written
    // by its first save rather than at once: for a program whose text
    // follows straight away.
    void InitUnwritten(const char16_t *name);
    // An app's program, in the file fileName of kind 8; app is the owner.
    void InitAppProgram(const char16_t *fileName, void *app);

    const char16_t *GetName() const { return m_name; }
    bool IsAppProgram() const { return m_app != nullptr; }
    void *OwningApp() const { return m_app; }
    // Compares with the program's own name, exactly.
    bool NameIs(const char16_t *name) const;

    // Takes ownership of text (std::malloc, may be the held one) and
    // compiles it; false on a syntax error.
    bool SetText(char16_t *text, bool quiet, bool keepValues);
    // SetText(text, true, false) compiling the text once, for a text that
    // may be too large: one whose compile needs more than the firmware can
    // hold (as ProgramTextFits finds) is freed, nothing is written and
    // false is answered; the program is then left without text, not to be
    // kept.
    bool SetTextIfFits(char16_t *text);
    void EnsureLoaded();
    const char16_t *GetText();
    // Writes the file when changed and loaded and answers the write's
    // result (0 written, -1 failed); otherwise answers the flags word.
    int SaveIfChanged();
    void Close();
    void Delete();
    std::int32_t GetSize();

    std::uint32_t VarCount() const { return m_counts[0]; }
    std::uint32_t FunctionCount() const { return m_counts[1]; }
    std::uint32_t ViewCount() const { return m_counts[2]; }
    std::uint32_t KeyCount() const { return m_counts[3]; }
    int CountExportedVars() const;
    // Text n + offset of the table, null beyond it.
    const char16_t *GetExportName(int n, int offset) const;
    // The entry whose A text after its marker is name, searched from text
    // firstText for at most maxEntries entries; index: its entry number.
    const char16_t *FindExport(const char16_t *name, int firstText, int maxEntries, int *index) const;
    int ExportedFunctionIndex(const char16_t *name) const;
    // The variable entry of that name (-1 when absent) and its marker.
    int FindVariable(const char16_t *name, char16_t *marker) const;
    TVexaObj *FindFunction(const char16_t *name);
    TVexaObj *FunctionAt(int view);
    TVexaObj *FindKeyFunction(const char16_t *name);
    // The value slot of variable i, loading the program first; null out of range.
    TVexaObj **ValueSlot(int i);
    void MarkChanged();

    // The source text of a program file held in memory (std::malloc, the
    // caller frees it), read as the program's own file is read; null unless
    // the bytes are a whole program file: a name table whose counts and
    // texts lie within it, every chunk whole, and the text after the values.
    static char16_t *TextOfImage(const void *image, std::uint32_t size);

    std::uint32_t Flags() const { return m_flags; }
    const std::uint8_t *Table() const { return m_table; }
    std::uint32_t TableUsed() const { return m_tableUsed; }
    TVexaObj *Compiled() const { return m_compiled; }

private:
    int FileKind() const;
    void TakeName(const char16_t *name);
    void MakeEmpty();
    void StartEmpty();
    void ResetTable();
    bool TakeTable(std::uint8_t *bytes, std::uint32_t size);
    bool IndexTable();
    void ReleaseValues();
    // The values, the compiled body and the text go; the table stays.
    void ReleaseContent();
    void MakeValueSlots();
    bool BuildTable(std::vector<std::uint8_t> &out) const;
    // Runs the declarations once, as the compile does; whether they were
    // stopped ("Program interrupted").
    bool RunTopLevel();
    // SetText's work; with tooLarge, a text too large to compile is refused.
    bool TakeText(char16_t *text, bool quiet, bool keepValues, bool *tooLarge);
    int WriteFile();
    static int ProduceChunk(std::uint32_t *length, void **block, int chunk, void *user);
    static int ConsumeChunk(std::uint32_t length, void *block, int chunk, void *user);

    std::uint8_t *m_table = nullptr;   // std::malloc
    std::uint32_t m_tableUsed = 0;
    std::uint32_t m_tableCapacity = 0;
    TVexaObj **m_values = nullptr;     // m_valueCount references
    std::uint32_t m_valueCount = 0;
    TVexaObj *m_compiled = nullptr;
    char16_t *m_text = nullptr;        // std::malloc
    char16_t m_name[ProgramNameUnits] = {};
    std::uint32_t m_flags = 0;
    void *m_app = nullptr;
    std::int32_t m_cachedSize = -1;
    std::uint32_t m_counts[4] = {};    // V, F, W, K
    std::vector<std::uint32_t> m_textOffsets;
};

// Whether the text compiles within what the firmware can hold: false when
// it needs more (a block of more than 10000 statements, say), and would
// then be kept without its name table. A text with a syntax error fits; it
// is kept with its error, as the editor keeps it.
bool ProgramTextFits(const char16_t *text);

// The source text of a program file given by full path, read without any
// CProgram (std::malloc, the caller frees it); null when absent.
char16_t *ReadProgramFileText(const char16_t *path);
