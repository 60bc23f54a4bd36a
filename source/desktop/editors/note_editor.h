// The note editor: CNoteEditorView shows and edits one calculator note as
// plain text (also the Info tab of the app editor); CNoteEditorWindow is
// the MDI window of a note item, a tool bar with Save above the view.
// Saving stores the note in the calculator's context and sends it. Styles
// are never stored: a note whose text was changed is saved as its plain
// text, which the calculator reads as a note without styles, and the
// window says so over a note that has styles or once Bold, Italic or
// Underline is used. A save that changes no text writes nothing and sends
// the note as it is stored, its styled form included.
#pragma once

#include "source/desktop/editors/content_window.h"

#include "source/desktop/editors/text_edit.h"

#include <functional>
#include <string>

class QAction;
class QLabel;
class QToolBar;
struct TNote;

class CNoteEditorView : public CTextEdit {
    Q_OBJECT
public:
    CNoteEditorView();

    // Stores the items and shows the note named like the content item.
    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content);
    // Shows the record's text up to its first U+0000 as plain text; a record
    // without text leaves the editor as it was.
    void showNote(TNote *note);
    // Shows a text block of byteLength bytes (a note record's or an app's).
    void showNoteText(const char16_t *text, std::uint32_t byteLength);
    // Stores the plain text as the note (its file written), then sends it
    // as a note object (type 5); false, nothing sent, when it could not be
    // stored. Unless the text was edited, nothing is written and the note
    // is sent as stored.
    bool saveNote();
    // Only stores it; false when it could not be stored.
    bool storeNote();
    // The text shown and stored under the note's name; nothing is sent.
    bool replaceNoteText(const char16_t *text);
    void setBold(bool on);
    void setUnderline(bool on);
    void setItalic(bool on);
    bool hasSelection() const { return textCursor().hasSelection(); }
    // A page of text: the window opens showing a note whole.
    QSize sizeHint() const override;
    // The text differs from what was shown or last stored.
    bool textEdited() const { return toPlainText() != m_shownText; }
    // The note shown keeps a styled form beside its text, which saving a
    // changed text does not keep.
    bool hasStyles() const { return m_styled; }

    // Where a saved note goes: its name and text.
    using TSender = std::function<void(const QString &name, const std::u16string &text)>;
    void setSender(TSender sender) { m_sender = std::move(sender); }
    TNote *note() const { return m_note; }

private:
    void mergeFormatOnWordOrSelection(const QTextCharFormat &format);
    QString noteName() const;
    // The text shown is what is stored from here on.
    void takeShownText();

    TNote *m_note = nullptr;
    QString m_shownText;
    bool m_styled = false;
    CCalcTreeModelItem *m_calculator = nullptr;
    CCalcTreeModelItem *m_content = nullptr;
    TSender m_sender;
};

class CNoteEditorWindow : public CCalcWindow {
    Q_OBJECT
public:
    CNoteEditorWindow() = default;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override {}
    void replaceContent(const char16_t *text) override;
    bool hasSelection() override;
    // The main window's Cut, Copy and Paste act on the text.
    void cut() override;
    void copy() override;
    void paste() override;

    CNoteEditorView *view() const { return m_view; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *saveAction() const { return m_saveAct; }
    QAction *boldAction() const { return m_boldAct; }
    QAction *underlineAction() const { return m_underlineAct; }
    QAction *italicAction() const { return m_italicAct; }
    // Over the text: styles are not kept.
    QLabel *stylesNotice() const { return m_stylesNotice; }

public slots:
    bool save() override;
    void contentChanged() override;
    void textBold();
    void textUnderline();
    void textItalic();

protected:
    bool hasEditFiles() const override { return true; }
    QStringList writeEditFiles() override;

private:
    void showStylesNotice();

    CNoteEditorView *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_stylesNotice = nullptr;
    QAction *m_saveAct = nullptr;
    QAction *m_boldAct = nullptr;
    QAction *m_underlineAct = nullptr;
    QAction *m_italicAct = nullptr;
};
