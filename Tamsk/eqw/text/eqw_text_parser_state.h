// The state of one run of the equation writer's text parser (CEqw5Parser),
// shared by the files that hold its levels (eqw_text_parser.cpp) and its
// lists, matrices and calls (eqw_text_parser_lists.cpp). Not for other use.
#pragma once

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/eqw/text/eqw_text_tokens.h"

#include <new>

// A place in a line under construction: a text run and an offset in it.
struct TMark {
    CEqw5NodeText *node;
    int offset;
};

inline constexpr int kMaxClosers = kEqwMaxDepth + 8;

// One parse, on the stack. Built text and nodes go to the end of m_at, the
// last text run of the line being built; every node appended to a line is
// followed by a text run, so lines start and end with text.
class CEqw5Parser {
public:
    // A temporary holder of the lines of a bracketed list; never left in a tree.
    class CEqw5NodeParser : public CEqw5Node {
    public:
        TEqwKind GetKind() const override { return EqwKindParser; }
        void WriteText(TEqwString &, TEqwLocator *, int) const override {}
        CEqw5Node *CopyWithoutChildren() const override { return new (std::nothrow) CEqw5NodeParser; }
    };

    CEqw5Parser(const char16_t *text, bool build, std::uint8_t structuredInput)
        : m_text(text ? text : u""), m_build(build), m_structured(structuredInput), m_marks(CurrentEqwMarks())
    {
    }
    ~CEqw5Parser() { delete m_root; }
    CEqw5Parser(const CEqw5Parser &) = delete;
    CEqw5Parser &operator=(const CEqw5Parser &) = delete;

    void Run();
    CEqw5NodeLine *TakeRoot()
    {
        CEqw5NodeLine *root = m_failed ? nullptr : m_root;
        if (root)
            m_root = nullptr;
        return root;
    }
    TEqwTextFacts Facts() const
    {
        if (m_failed)  // too deep to tell: the answers that bracket the most
            return {kEqwLevelDisjoint, EqwTokOther, 0};
        return {m_level, m_lastKind, m_lastOperandStart};
    }

private:
    // Tokens.
    void Advance();
    void CopyToken();
    bool IsExpectedCloser(int kind) const;
    void Fail();

    // Building.
    void AppendText(const char16_t *text, int count);
    bool AppendNode(CEqw5Node *node);
    TMark Here() const { return {m_at, m_at ? m_at->text.length : 0}; }
    CEqw5NodeLine *CutSince(const TMark &mark);
    void InsertOpenerAt(const TMark &mark, TEqwBracket type);
    void EnterSlot(CEqw5Node *line);
    static CEqw5NodeText *LastText(CEqw5Node *line);
    void MoveContentHere(CEqw5Node *line);

    // Levels, loosest first. Each answers whether it read anything.
    template <typename F>
    int Nested(F parse);
    void Lower(int level)
    {
        if (level < m_level)
            m_level = level;
    }
    bool Body(bool arguments);
    bool Statements(bool arguments);
    bool Keywords(bool arguments);
    bool Sequence(bool arguments);
    bool Operators();
    bool Product();
    bool Signs();
    bool Apostrophe();
    bool Power();
    bool RootLevel();
    bool Postfix();
    bool Primary();
    void Group(TEqwToken open);
    void Quoted();
    void EndSlot(CEqw5Node *line, CEqw5NodeText *after);
    void Matrix();
    int CollectElements(CEqw5Node *holder);
    // A new line in holder after last (first without one), then last; null,
    // the parse failed, when out of memory.
    CEqw5Node *NewLineAfter(CEqw5Node *holder, CEqw5Node *&last);
    void Call();
    void Fraction(const TMark &start);
    void NthRoot(const TMark &start);
    void UnmatchedCloser(const TMark &start);
    bool BuildCall(const char16_t *name, int nameLength, CEqw5Node *holder, const int *levels, int count);

    const char16_t *m_text;
    const bool m_build;
    const std::uint8_t m_structured;
    const TEqwMarks m_marks;
    TEqwTokenSpan m_token;
    int m_position = 0;  // just after the current token
    CEqw5NodeLine *m_root = nullptr;
    CEqw5NodeText *m_at = nullptr;
    int m_closers[kMaxClosers];
    int m_closerCount = 0;
    int m_depth = 0;
    bool m_failed = false;
    int m_lastKind = EqwTokNone;
    int m_level = kEqwLevelOperand;
    int m_lastOperandStart = 0;
};

// Runs parse one nesting level deeper with its own binding level, which is
// returned; the text around keeps its level.
template <typename F>
inline int CEqw5Parser::Nested(F parse)
{
    if (m_depth >= kEqwMaxDepth) {
        Fail();
        return kEqwLevelDisjoint;
    }
    ++m_depth;
    const int outer = m_level;
    m_level = kEqwLevelOperand;
    parse();
    const int inner = m_level;
    m_level = outer;
    --m_depth;
    return inner;
}
