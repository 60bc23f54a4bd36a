/*
 * Shows a program's source, or a starting template when it has none, and puts the edited text back
 * into the program object. The view looks up the program, replaces tabs, checks the size and
 * stores; the window adds the exam and file checks and words the result. A save runs from the
 * window through saveProgram to storeProgram, and the text goes to the sender only once it is
 * stored. The program is found by the content item's name, anew before each store, since the
 * pointer kept from the last time may be out of date.
 */
#include "source/desktop/editors/program_editor.h"

#include "source/desktop/editors/program_highlighter.h"

#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/programs/program_syntax_error.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QIcon>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const char kProgramFontFamily[] = "Droid Sans Mono";
const QString kTabSpaces = QStringLiteral("   ");
// What SaveIfChanged answers when the write failed.
constexpr int kWriteFailed = -1;

// A std::malloc copy of the text with its terminator, as the program store
// takes it; null when memory runs out.
char16_t *storeCopy(const QString &text)
{
    // The length is given in bytes, two for each unit: "END;" is 4 units and 8 bytes.
    return DupWideText(text.utf16(), int(text.size() * 2));
}

} // namespace

CProgramEditorView::CProgramEditorView() : CTextEdit(nullptr), m_highlighter(new CProgramHighlighter(document()))
{
    setAcceptRichText(false);
}

QString CProgramEditorView::programTemplate(const QString &name)
{
    QString exported = name;
    // A program's name may hold spaces but the function's may not: "My Prog" gives EXPORT
    // My_Prog().
    exported.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("EXPORT ") + exported + QStringLiteral("()\nBEGIN\n\nEND;");
}

QString CProgramEditorView::tooLargeText()
{
    return QStringLiteral("It is too large for the calculator to compile: a block holds at most %1 statements.")
        .arg(ListItemLimit);
}

QString CProgramEditorView::storedText(const QString &text)
{
    QString stored = text;
    // A tab becomes three spaces whatever its column. Only the copy that is stored and sent
    // changes; the editor keeps its tabs.
    stored.replace(QLatin1Char('\t'), kTabSpaces);
    return stored;
}

bool CProgramEditorView::isLocal() const
{
    return m_calculator && m_calculator->deviceId == LocalCalculatorId;
}

CProgram *CProgramEditorView::findProgram() const
{
    if (!m_calculator || !m_calculator->context || !m_content)
        return nullptr;
    return m_calculator->context->findProgram(m_content->name().toStdU16String());
}

void CProgramEditorView::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    m_calculator = calculator;
    m_content = content;
    setFont(fixedPitchFont(kProgramFontFamily, 0));
    showProgram(findProgram());
}

QSize CProgramEditorView::sizeHint() const { return textPageSize(this); }

bool CProgramEditorView::showProgram(CProgram *program)
{
    // The answer is true only when the template was shown in place of an empty source. Without a
    // program it is false and the editor keeps its text.
    m_program = program;
    if (!program)
        return false;
    const char16_t *source = program->GetText();
    const bool empty = !source || !source[0];
    const QString name = m_content ? m_content->name() : QString();
    setPlainText(empty ? programTemplate(name) : QString::fromUtf16(source));
    return empty;
}

bool CProgramEditorView::storeProgram()
{
    // Looked up again: the calculator may have deleted it meanwhile.
    m_program = findProgram();
    // Cleared on each try, so that a failure of another kind does not show the reason of an
    // earlier one.
    m_refusal.clear();
    if (!m_program)
        return false;
    char16_t *copy = storeCopy(storedText(toPlainText()));
    if (!copy)
        return false;
    // Kept whole or not at all: the program held stays as it was. The
    // local calculator only keeps the text the desktop edits, whole.
    m_tooLarge = !ProgramTextFits(copy);
    if (m_tooLarge && !isLocal()) {
        // The program has not been given the copy yet, so it is freed here. After SetText it
        // belongs to the program and is not freed in this method.
        std::free(copy);
        m_refusal = tooLargeText();
        return false;
    }
    m_program->SetText(copy, true, false);
    // Only kWriteFailed counts as a failure; any other answer means the text is stored.
    return m_program->SaveIfChanged() != kWriteFailed;
}

bool CProgramEditorView::saveProgram()
{
    if (!storeProgram())
        return false;
    // storeProgram has just found the program, so m_program is not null here. The text sent has
    // its tabs replaced just like the one stored.
    if (m_sender)
        m_sender(QString::fromUtf16(m_program->GetName()), storedText(toPlainText()).toStdU16String());
    return true;
}

bool CProgramEditorView::replaceProgramText(const char16_t *text)
{
    // Unlike storeProgram this takes the text as given, with its tabs and without the size check,
    // and sends nothing. When no program is found or memory runs out, the editor keeps its text;
    // when only the write fails, the new text is shown and the answer is false.
    const QString given = QString::fromUtf16(text);
    m_program = findProgram();
    char16_t *copy = m_program ? storeCopy(given) : nullptr;
    if (!copy)
        return false;
    m_program->SetText(copy, true, true);
    const bool written = m_program->SaveIfChanged() != kWriteFailed;
    setPlainText(given);
    return written;
}

bool CProgramEditorView::hasSelection() const { return textCursor().hasSelection(); }

// --- The window ---

void CProgramEditorWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    m_view = new CProgramEditorView;
    m_view->setSender([this](const QString &name, const std::u16string &text) {
        sendTextObject(ProgramObjectType, name, text);
    });
    m_view->setup(calculator, content);
    setWindowIcon(QIcon(QStringLiteral(":/P_32x32.png")));
    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeFileNotice(container));
    layout->addWidget(m_view);
    setWidget(container);
    // Connected after the view was filled, so that showing the program is not reported.
    connect(m_view, &QTextEdit::textChanged, this, &CProgramEditorWindow::contentChanged);
    watchFiles();
}

void CProgramEditorWindow::contentChanged()
{
    // The highlighter's colouring also reports a change of the text; only
    // an edit marks the document modified.
    if (m_view && m_view->document()->isModified())
        CCalcWindow::contentChanged();
}

bool CProgramEditorWindow::save()
{
    // Both questions come before the store, so a refusal leaves the program as it was.
    if (refusedInExam() || !mayReplaceChangedFiles())
        return false;
    if (!m_view || !m_view->saveProgram()) {
        reportSaveFailure(QStringLiteral("The program"), m_view ? m_view->refusal() : QString());
        return false;
    }
    if (contentItem() && !contentItem()->copyToOrigin())
        return false;
    takeFiles();
    // contentChanged goes by this flag. Left set, the next recolouring by the highlighter would
    // count as an edit of a program just saved.
    m_view->document()->setModified(false);
    markSaved();
    const int errorLine = LastProgramSyntaxErrorLine();
    const bool toCalculator = !isLocal() && calculatorItem();
    // True here only for the local calculator, as storeProgram refuses such a text for the others.
    // The cases exclude each other: size comes first, then an error line above 0, then
    // declarations that stopped, and a plain report if none applies.
    if (m_view->tooLarge())
        reportSaved(QStringLiteral("too large for a calculator to compile, whose blocks hold at most %1 statements")
                        .arg(ListItemLimit));
    else if (errorLine > 0)
        // A calculator keeps what it was sent; a Content file only holds it.
        reportSaved((toCalculator ? QStringLiteral("the calculator keeps it with an error at line %1")
                                  : QStringLiteral("it has an error at line %1"))
                        .arg(errorLine));
    else if (LastProgramDeclarationsStopped())
        reportSaved(QStringLiteral("its declarations did not finish: Program interrupted"));
    else
        reportSaved(QString());
    return true;
}

void CProgramEditorWindow::replaceContent(const char16_t *text)
{
    if (!m_view)
        return;
    m_view->replaceProgramText(text);
    // Cleared before markSaved, so that colouring the new text later does not mark the window as
    // changed.
    m_view->document()->setModified(false);
    markSaved();
}

QStringList CProgramEditorWindow::writeEditFiles()
{
    // Stores without sending. The file is named after the program that storeProgram has just
    // found.
    if (!m_view || !m_view->storeProgram())
        return {};
    return {QString::fromUtf16(m_view->program()->GetName()) + QString::fromUtf16(FileKindExtension(FileKindProgram))};
}

bool CProgramEditorWindow::hasSelection() { return m_view && m_view->hasSelection(); }

void CProgramEditorWindow::cut()
{
    if (m_view)
        m_view->cut();
}

void CProgramEditorWindow::copy()
{
    if (m_view)
        m_view->copy();
}

void CProgramEditorWindow::paste()
{
    if (m_view)
        m_view->paste();
}
