/*
 * Shows a stored note as plain text and, on saving, either stores the edited text or sends the
 * unedited record again as it is. The view holds the text and talks to the firmware context; the
 * window adds the tool bar, the notices and the checks around a save. A save runs from the window
 * to the view's saveNote, which hands name and text to the sender the window installed. Which of
 * the two ways it takes rests on m_shownText, the text last shown or stored, so code that fills
 * the editor has to take it anew.
 */
#include "source/desktop/editors/note_editor.h"

#include "Tamsk/eqw/notes/eqw_note_record.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"

#include <QAction>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char kNoteFontFamily[] = "Droid Sans Fallback";

// The note font when the system has it, else the application's own.
QFont noteFont()
{
    const QString family = QString::fromLatin1(kNoteFontFamily);
    // Asked for by name, a missing family would be replaced by one of Qt's choosing, not by the
    // application's font.
    return QFontDatabase::families().contains(family) ? QFont(family) : QFont();
}

// A checkable action whose text is shown in the font it stands for.
QAction *formatAction(QObject *parent, const char *text, const char *shortcut, void (QFont::*set)(bool))
{
    auto *action = new QAction(QString::fromLatin1(text), parent);
    QFont font;
    (font.*set)(true);
    action->setFont(font);
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    action->setCheckable(true);
    return action;
}

// Whether the note keeps the styled form of its text (the structured text
// the calculator's own editor stores after the text's terminator).
bool hasStyledForm(const TNote *note)
{
    if (!note || !note->text)
        return false;
    TNoteData data;
    data.size = note->size;
    data.texts = note->text;
    const char16_t *linear = nullptr, *structured = nullptr;
    int linearLength = 0, structuredLength = 0;
    // A split that succeeds without a structured part is a plain note, hence the second test.
    return EqwSplitNoteData(data, &linear, &linearLength, &structured, &structuredLength) && structured;
}

// The note's text as stored, its styled form included, without the last
// terminator: what the calculator stores again as it was.
std::u16string storedNoteText(const TNote &note)
{
    // The size counts bytes, two for each unit: 12 bytes are 6 units, such as "Hello" and its
    // terminator, and 5 remain. Only the last terminator goes; the one between the plain text and
    // a styled form has to stay, as it parts the two. The caller makes sure that note.text is not
    // null.
    std::u16string text(note.text, note.size / 2);
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

} // namespace

// Formatted text that is pasted comes in as plain text.
CNoteEditorView::CNoteEditorView() : CTextEdit(nullptr) { setAcceptRichText(false); }

QSize CNoteEditorView::sizeHint() const { return textPageSize(this); }

QString CNoteEditorView::noteName() const { return m_content ? m_content->name() : QString(); }

void CNoteEditorView::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    m_calculator = calculator;
    m_content = content;
    // Cleared first, so that a view set up again for an item without a note does not keep the
    // earlier one.
    m_note = nullptr;
    m_styled = false;
    TNote *note = calculator && calculator->context ? calculator->context->findNote(noteName().toStdU16String())
                                                    : nullptr;
    setFont(noteFont());
    if (note)
        showNote(note);
    // Also needed when no note was found or it has no text: showNoteText did not take the text
    // then, and whatever the editor holds counts as unedited.
    takeShownText();
}

void CNoteEditorView::showNote(TNote *note)
{
    // The pointer is to the context's own record; the view does not free it.
    m_note = note;
    m_styled = hasStyledForm(note);
    if (note)
        showNoteText(note->text, note->size);
}

void CNoteEditorView::takeShownText() { m_shownText = toPlainText(); }

void CNoteEditorView::showNoteText(const char16_t *text, std::uint32_t byteLength)
{
    if (!text || byteLength == 0)
        return;
    // The block may hold a styled form after the terminator: "Hi", a terminator and more shows as
    // "Hi". Without a terminator find gives npos, and substr then takes the whole block.
    const std::u16string_view whole(text, byteLength / 2);
    // Plain text: a note that looks like markup keeps its exact text.
    setPlainText(QString::fromStdU16String(std::u16string(whole.substr(0, whole.find(u'\0')))));
    takeShownText();
}

bool CNoteEditorView::storeNote()
{
    if (!m_calculator || !m_calculator->context)
        return false;
    CFirmwareContext *context = m_calculator->context;
    context->select();
    TNote *stored = context->storeNote(noteName().toStdU16String(), toPlainText().toStdU16String());
    // On failure the fields stay as they were, so the text still counts as edited and the next
    // save tries to store it again.
    if (!stored)
        return false;
    m_note = stored;
    // What was just stored is the plain text alone, so the note has no styled form any more.
    m_styled = false;
    takeShownText();
    return true;
}

bool CNoteEditorView::saveNote()
{
    // An unchanged text keeps the note as stored: nothing is written, and
    // what is sent is the note whole, its styled form included.
    TNote *held = !textEdited() && m_calculator && m_calculator->context
                      ? m_calculator->context->findNote(noteName().toStdU16String())
                      : nullptr;
    // A note that is not in the context, or has no text, is stored below even when the text was
    // not edited.
    if (held && held->text) {
        m_note = held;
        // Without a sender the note counts as saved though nothing is sent.
        if (m_sender)
            m_sender(noteName(), storedNoteText(*held));
        return true;
    }
    if (!storeNote())
        return false;
    if (m_sender)
        m_sender(noteName(), toPlainText().toStdU16String());
    return true;
}

bool CNoteEditorView::replaceNoteText(const char16_t *text)
{
    // The text has to end in U+0000, as no length is given. It is shown even when there is no
    // context to store it in, and the answer is then false.
    const QString given = QString::fromUtf16(text);
    setPlainText(given);
    takeShownText();
    m_styled = false;
    if (!m_calculator || !m_calculator->context)
        return false;
    m_note = m_calculator->context->storeNote(noteName().toStdU16String(), given.toStdU16String());
    return m_note != nullptr;
}

void CNoteEditorView::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    // This is a copy of the editor's cursor: selecting the word under it formats that word but
    // leaves the user's cursor where it was.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Sets the format for what is typed next. Merging changes just the property given, so turning
    // Bold on keeps Italic.
    mergeCurrentCharFormat(format);
}

// Changes how the text looks, not what toPlainText returns, so textEdited does not count it as an
// edit.
void CNoteEditorView::setBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormatOnWordOrSelection(format);
}

void CNoteEditorView::setUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeFormatOnWordOrSelection(format);
}

void CNoteEditorView::setItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeFormatOnWordOrSelection(format);
}

// --- The window ---

void CNoteEditorWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    m_view = new CNoteEditorView;
    m_view->setSender([this](const QString &name, const std::u16string &text) {
        sendTextObject(NoteObjectType, name, text);
    });
    m_view->setup(calculator, content);

    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(container);
    layout->addWidget(m_toolBar);
    m_stylesNotice =
        new QLabel(QStringLiteral("Styles are not kept: a changed note is saved as plain text."), container);
    m_stylesNotice->setWordWrap(true);
    // Read after the view's setup, which looks up the note and finds out whether it has a styled
    // form.
    m_stylesNotice->setVisible(m_view->hasStyles());
    layout->addWidget(m_stylesNotice);
    layout->addWidget(makeFileNotice(container));
    layout->addWidget(m_view);
    setWidget(container);

    m_saveAct = new QAction(QIcon(QStringLiteral(":/save.ico")), QString(), this);
    m_saveAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // The main window's Save carries Ctrl+S for the active window; here the
    // key stays with the tool bar button, so the two never compete.
    m_saveAct->setShortcutContext(Qt::WidgetShortcut);
    m_boldAct = formatAction(this, "B", "Ctrl+B", &QFont::setBold);
    m_underlineAct = formatAction(this, "U", "Ctrl+U", &QFont::setUnderline);
    m_italicAct = formatAction(this, "I", "Ctrl+I", &QFont::setItalic);
    m_toolBar->addAction(m_saveAct);

    // Connected after the view was filled, so that showing the stored note is not reported as an
    // edit.
    connect(m_view, &QTextEdit::textChanged, this, &CNoteEditorWindow::contentChanged);
    connect(m_saveAct, &QAction::triggered, this, &CNoteEditorWindow::save);
    connect(m_boldAct, &QAction::triggered, this, &CNoteEditorWindow::textBold);
    connect(m_italicAct, &QAction::triggered, this, &CNoteEditorWindow::textItalic);
    connect(m_underlineAct, &QAction::triggered, this, &CNoteEditorWindow::textUnderline);
    watchFiles();
}

void CNoteEditorWindow::contentChanged() { CCalcWindow::contentChanged(); }

bool CNoteEditorWindow::save()
{
    if (refusedInExam())
        return false;
    // A save that changes no text leaves the file it came from alone too.
    const bool edited = m_view && m_view->textEdited();
    if (edited && !mayReplaceChangedFiles())
        return false;
    // Stores and sends in one step, after the checks that may still refuse the save.
    if (!m_view || !m_view->saveNote()) {
        reportSaveFailure(QStringLiteral("The note"));
        return false;
    }
    // The answer from before saveNote is used: storing takes the shown text anew, so asking
    // textEdited here would give false even for a note that was just changed.
    if (edited && contentItem() && !contentItem()->copyToOrigin())
        return false;
    if (edited)
        takeFiles();
    markSaved();
    reportSaved();
    return true;
}

void CNoteEditorWindow::replaceContent(const char16_t *text)
{
    if (!m_view)
        return;
    m_view->replaceNoteText(text);
    // Has to come last: putting in the new text fires textChanged, which runs contentChanged.
    markSaved();
}

QStringList CNoteEditorWindow::writeEditFiles()
{
    // Stores without sending. Once storeNote has answered true, the view's note is the stored
    // record and not null, so its name can be read below.
    if (!m_view || !m_view->storeNote())
        return {};
    return {QString::fromUtf16(m_view->note()->name) + QString::fromUtf16(FileKindExtension(FileKindNote))};
}

bool CNoteEditorWindow::hasSelection() { return m_view && m_view->hasSelection(); }

void CNoteEditorWindow::cut()
{
    if (m_view)
        m_view->cut();
}

void CNoteEditorWindow::copy()
{
    if (m_view)
        m_view->copy();
}

void CNoteEditorWindow::paste()
{
    if (m_view)
        m_view->paste();
}

void CNoteEditorWindow::showStylesNotice()
{
    if (m_stylesNotice)
        m_stylesNotice->show();
}

void CNoteEditorWindow::textBold()
{
    // A checkable action flips before it reports triggered, so isChecked is already the state the
    // user asked for.
    m_view->setBold(m_boldAct->isChecked());
    showStylesNotice();
}

void CNoteEditorWindow::textUnderline()
{
    m_view->setUnderline(m_underlineAct->isChecked());
    showStylesNotice();
}

void CNoteEditorWindow::textItalic()
{
    m_view->setItalic(m_italicAct->isChecked());
    showStylesNotice();
}
