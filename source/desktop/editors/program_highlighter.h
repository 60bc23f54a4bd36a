// CProgramHighlighter colours calculator program text line by line: a fixed,
// ordered table of rules (keywords, Q-names, comments, quotations, names
// before "("), each a pattern and a format; a later rule's format wins where
// matches overlap. No state is carried from one line to the next.
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class QTextDocument;

class CProgramHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    struct HighlightingRule {
        QRegularExpression pattern;
        QTextCharFormat format;
    };

    explicit CProgramHighlighter(QTextDocument *document);

    const std::vector<HighlightingRule> &rules() const { return m_rules; }

protected:
    void highlightBlock(const QString &text) override;

private:
    std::vector<HighlightingRule> m_rules;
    QTextCharFormat m_keywordFormat;
    QTextCharFormat m_classFormat;
    QTextCharFormat m_singleLineCommentFormat;
    QTextCharFormat m_quotationFormat;
    QTextCharFormat m_functionFormat;
};
