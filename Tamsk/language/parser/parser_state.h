// TParser: the state of one parse of program text (cursor, object and
// operator stacks, declarations and scope, separators, marks for lenient
// recovery) and the lexical helpers that every reader of the parser shares.
// A TParser lives for one ParseText call; the objects on its stacks hold no
// references and are released when the parse fails.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/language/parser/parse_real_text.h"

#include <cstdint>
#include <vector>

class CProgram;

// Lets a caller declare names: -1 for an unknown name, else
// maximum * 256 + minimum argument count.
using TArityCallback = int (*)(const char16_t *name, int length, void *user);

struct TParserMark {
    const char16_t *cursor;
    std::uint16_t objects;
    std::uint16_t operators;
};

// Moves the end of a failed construct in lenient mode.
using TMarkAdjust = const char16_t *(*)(const char16_t *start, const char16_t *end);

class TParser {
public:
    TParser(const char16_t *text, CProgram *program, TArityCallback arity, void *arityUser, bool lenient,
            std::uint8_t stackEntry);
    ~TParser();
    TParser(const TParser &) = delete;
    TParser &operator=(const TParser &) = delete;

    // Null pushes nothing (38), an error object pushes nothing (its code).
    TErrorCode PushObject(TVexaObj *obj);
    TVexaObj *PopObject();
    TVexaObj *TopObject() const { return objects.empty() ? nullptr : objects.back(); }
    // Releases every object above count.
    void ReleaseObjectsAbove(std::size_t count);

    void PushMark();
    bool PopMark(bool release);
    TErrorCode EndMark(TErrorCode code, TMarkAdjust adjust = nullptr, int adjustValue = 0);

    bool InProgramFile() const { return program != nullptr; }
    TNumberMarks NumberMarks() const { return LanguageNumberMarks(decimalMark); }

    // Nesting of brackets, blocks and operands under way; deeper text is
    // refused before it can exhaust the machine stack.
    bool Enter();
    void Leave() { --depth; }

    const char16_t *textStart;
    const char16_t *cursor;
    std::vector<TVexaObj *> objects;
    std::vector<const TBuiltinDesc *> operators;
    std::vector<TVexaObj *> declarations;
    std::vector<TVexaObj *> scope;
    CProgram *program;
    TArityCallback arity;
    void *arityUser;
    bool lenient;
    std::vector<TParserMark> marks;
    std::uint8_t stackEntry;
    char16_t decimalMark;
    char16_t listSeparator;
    char16_t statementSeparator = u';';
    std::uint8_t integerBase;
    std::int8_t integerWidth;
    int depth = 0;
};

// The start marker of one expression on the operator stack.
inline const TBuiltinDesc *const OperatorMarker = reinterpret_cast<const TBuiltinDesc *>(~std::uintptr_t{0});
inline constexpr int ParserNestingLimit = 256;

// Lexical rules.
inline bool IsBlankUnit(char16_t c) { return c <= 32 || (c >= 127 && c <= 160); }
inline bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
inline bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Blanks, but never the terminating 0.
const char16_t *SkipBlanks(const char16_t *p);
void SkipBlanks(TParser *parser);
// "//" up to the line break; answers whether one was skipped.
bool SkipComment(TParser *parser);
void SkipBlanksAndComments(TParser *parser);
// Length of the run of ASCII letters at p.
int LetterRun(const char16_t *p);
// The letter run at the cursor (after blanks, and comments when asked) is
// exactly the keyword, ignoring ASCII case; the cursor is left before it.
bool AtKeyword(TParser *parser, const char16_t *keyword, bool comments);
// As AtKeyword, and passes the keyword when it matches.
bool TakeKeyword(TParser *parser, const char16_t *keyword, bool comments);
// The end of an expression at the cursor (blanks already skipped).
bool AtStopper(const TParser *parser);
// ASCII case-insensitive match of word at p; the length matched or 0.
int MatchNoCase(const char16_t *p, const char16_t *word);
// Skips past the bracket that closes an open one (lenient recovery).
const char16_t *SkipToClosing(const char16_t *p, char16_t open, char16_t close);
