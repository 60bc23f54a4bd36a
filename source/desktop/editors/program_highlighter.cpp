/*
 * Applies a table of patterns, built once in the constructor, to program text: highlightBlock runs
 * each rule over the whole line in table order, and setFormat replaces what an earlier rule set
 * there.
 */
#include "source/desktop/editors/program_highlighter.h"

#include <QTextDocument>

namespace {

// The keyword rules in the order they are applied; RETURN stands twice.
const char *const kKeywordPatterns[] = {
    "\\bBEGIN\\b", "\\bEND\\b", "\\bEXPORT\\b", "\\bRETURN\\b", "\\bKILL\\b", "\\bRETURN\\b", "\\bIF\\b",
    "\\bTHEN\\b", "\\bELSE\\b", "\\bCASE\\b", "\\bIFERR\\b", "\\bIFERR ELSE\\b", "\\bFOR\\b",
    "\\bFOR STEP\\b", "\\bFOR DOWN\\b", "\\bFOR DOWN STEP\\b", "\\bWHILE\\b", "\\bDO\\b", "\\bREPEAT\\b",
    "\\bBREAK\\b", "\\bCONTINUE\\b", "\\bLOCAL\\b", "\\bVIEW\\b", "\\bFROM\\b", "\\bTO\\b", "\\bKEY\\b",
};

const char kClassPattern[] = "\\bQ[A-Za-z]+\\b";
const char kCommentPattern[] = "//[^\\n]*";
const char kQuotationPattern[] = "\".*\"";
// The lookahead leaves the bracket out of the match: in SIN(X) just the three letters of SIN are
// coloured.
const char kFunctionPattern[] = "\\b[A-Za-z0-9_]+(?=\\()";

} // namespace

CProgramHighlighter::CProgramHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_keywordFormat.setForeground(Qt::darkBlue);
    m_keywordFormat.setFontWeight(QFont::Normal);
    m_classFormat.setForeground(Qt::darkMagenta);
    m_classFormat.setFontWeight(QFont::Bold);
    m_singleLineCommentFormat.setForeground(Qt::red);
    m_quotationFormat.setForeground(Qt::darkGreen);
    m_functionFormat.setForeground(Qt::blue);
    m_functionFormat.setFontWeight(QFont::Normal);
    m_functionFormat.setFontItalic(false);

    // Each rule copies its format, so the formats have to be complete before the first call;
    // changing a member later would not reach the table.
    const auto add = [this](const char *pattern, const QTextCharFormat &format) {
        m_rules.push_back({QRegularExpression(QString::fromLatin1(pattern)), format});
    };
    for (const char *pattern : kKeywordPatterns)
        add(pattern, m_keywordFormat);
    add(kClassPattern, m_classFormat);
    // Comes after the keywords, so BEGIN inside a comment ends up red, not dark blue.
    add(kCommentPattern, m_singleLineCommentFormat);
    add(kQuotationPattern, m_quotationFormat);
    add(kFunctionPattern, m_functionFormat);
}

void CProgramHighlighter::highlightBlock(const QString &text)
{
    for (const HighlightingRule &rule : m_rules) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
    // The same state for each line means that editing one does not make Qt highlight the next one
    // again.
    setCurrentBlockState(0);
}
