// The program highlighter: which colour each part of a line gets, with the
// later rules winning where matches overlap.
#include "source/desktop/editors/program_highlighter.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The foreground colour at a position of the document's first line; black
// where no rule applied.
QColor colourAt(const QTextDocument &document, int position)
{
    // The first block starts at position 0, so positions in the line and in the document are the
    // same.
    const QTextBlock block = document.firstBlock();
    // The ranges are half-open: one with start 0 and length 5 covers positions 0 to 4.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    return QColor(Qt::black);
}

TEST(ProgramHighlighter, ColoursEachPartOfALine)
{
    desktopApplication();
    const QColor none(Qt::black), keyword(Qt::darkBlue), function(Qt::blue), comment(Qt::red),
        quotation(Qt::darkGreen), className(Qt::darkMagenta);
    // IF gets the function colour because the rule for a name right before a parenthesis is the
    // last one. "word" is green inside a red comment, so quotations overlay comments, and two
    // strings on a line are coloured as one stretch from the first quote to the last.
    const struct {
        const char *line;
        const char *part;  // its first occurrence
        QColor colour;
    } cases[] = {
        {"BEGIN", "BEGIN", keyword},
        {"END;", "END", keyword},
        {"LOCAL a;", "LOCAL", keyword},
        {"EXPORT P()", "EXPORT", keyword},
        {"begin", "begin", none},
        {"ENDING", "ENDING", none},
        {"IF(X>0) THEN // see \"word\" here", "IF", function},
        {"IF(X>0) THEN // see \"word\" here", "THEN", keyword},
        {"IF(X>0) THEN // see \"word\" here", "// see", comment},
        {"IF(X>0) THEN // see \"word\" here", "\"word\"", quotation},
        {"IF(X>0) THEN // see \"word\" here", "here", comment},
        {"PRINT(\"a\" + \"b\")", "\"a\" + \"b\"", quotation},
        {"PRINT(\"a\" + \"b\")", "PRINT", function},
        {"QWidget x", "QWidget", className},
        {"X := 5", "X", none},
    };
    for (const auto &c : cases) {
        QTextDocument document;
        // Declared after the document and so destroyed before it; the document, its parent, then
        // has no stack object left to delete.
        CProgramHighlighter highlighter(&document);
        document.setPlainText(QString::fromLatin1(c.line));
        // Formats the text at once, as no event loop runs here to do a delayed pass.
        highlighter.rehighlight();
        const QString line = QString::fromLatin1(c.line);
        const QString part = QString::fromLatin1(c.part);
        const int start = int(line.indexOf(part));
        ASSERT_GE(start, 0) << c.line;
        // Checks each character of the part: "// see" starts at 13, so positions 13 to 18 must all
        // be red.
        for (int i = start; i < start + part.size(); ++i)
            EXPECT_EQ(colourAt(document, i), c.colour) << c.line << " at " << i << " (" << c.part << ")";
    }
}

TEST(ProgramHighlighter, HoldsTheThirtyRulesInOrder)
{
    desktopApplication();
    QTextDocument document;
    CProgramHighlighter highlighter(&document);
    // Stops the test on another size, so the indexes up to 29 below stay in range.
    ASSERT_EQ(highlighter.rules().size(), 30u);
    EXPECT_EQ(highlighter.rules()[0].pattern.pattern(), QStringLiteral("\\bBEGIN\\b"));
    EXPECT_EQ(highlighter.rules()[3].pattern.pattern(), highlighter.rules()[5].pattern.pattern());
    // The parenthesis is only looked ahead at, so it is not coloured with the name.
    EXPECT_EQ(highlighter.rules()[29].pattern.pattern(), QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()"));
    EXPECT_EQ(highlighter.rules()[26].format.fontWeight(), QFont::Bold);
}

TEST(ProgramHighlighter, NothingCarriesToTheNextLine)
{
    desktopApplication();
    QTextDocument document;
    CProgramHighlighter highlighter(&document);
    // The quote on the first line is never closed; BEGIN below must still get just its keyword
    // colour.
    document.setPlainText(QStringLiteral("// \"open\nBEGIN"));
    highlighter.rehighlight();
    const QTextBlock second = document.firstBlock().next();
    ASSERT_TRUE(second.isValid());
    ASSERT_EQ(second.layout()->formats().size(), 1);
    EXPECT_EQ(second.layout()->formats().first().format.foreground().color(), QColor(Qt::darkBlue));
    // A block's state is -1 until it is set, so 0 shows that the highlighter has handled this
    // line.
    EXPECT_EQ(second.userState(), 0);
}

} // namespace
