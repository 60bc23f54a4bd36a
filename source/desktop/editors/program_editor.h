// The program editor: CProgramEditorView is a plain-text editor of one
// calculator program's source with the program highlighter (also the
// Program tab of the app editor); CProgramEditorWindow is the MDI window of
// a program item. Saving compiles and writes the text through the
// calculator's program store and sends it to the calculator.
#pragma once

#include "source/desktop/editors/content_window.h"

#include <QString>
#include "source/desktop/editors/text_edit.h"

#include <functional>
#include <string>

class CCalcTreeModelItem;
class CProgram;
class CProgramHighlighter;

class CProgramEditorView : public CTextEdit {
    Q_OBJECT
public:
    CProgramEditorView();

    // Stores the items and shows the program named like the content item.
    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content);
    // Shows the program's source, or the EXPORT template when it has none
    // (then true); no program: false, the text left alone.
    bool showProgram(CProgram *program);
    // The text with each tab as three spaces, compiled and written by the
    // program looked up again, then sent as a program object (type 6).
    // False, nothing sent, when the program is gone or its file could not
    // be written.
    bool saveProgram();
    // Only compiles and writes it; false as above, and when the firmware
    // cannot compile the text whole (then nothing is stored; refusal says
    // why) unless the program is the local calculator's.
    bool storeProgram();
    // Why the last store refused the text; empty when it did not.
    const QString &refusal() const { return m_refusal; }
    // The last text stored is too large for a calculator to compile; only
    // the local calculator, which keeps the text it edits, stores one.
    bool tooLarge() const { return m_tooLarge; }
    // The text as the program's source (written, not sent), then shown.
    bool replaceProgramText(const char16_t *text);
    virtual bool hasSelection() const;
    // A page of program text: the window opens showing a program whole.
    QSize sizeHint() const override;

    // "EXPORT name()" with "_" for each space, BEGIN, an empty line, "END;".
    static QString programTemplate(const QString &name);
    // Why a text the calculator cannot compile whole is refused, with the
    // firmware's limit.
    static QString tooLargeText();
    // The text as the program store is given it: each tab as three spaces.
    static QString storedText(const QString &text);
    CProgramHighlighter *highlighter() const { return m_highlighter; }
    CProgram *program() const { return m_program; }
    // Where a saved program goes: the program's name and its stored text.
    using TSender = std::function<void(const QString &name, const std::u16string &text)>;
    void setSender(TSender sender) { m_sender = std::move(sender); }

private:
    CProgram *findProgram() const;
    // The program is the local calculator's, a text the desktop edits.
    bool isLocal() const;

    CProgram *m_program = nullptr;
    CProgramHighlighter *m_highlighter = nullptr;
    CCalcTreeModelItem *m_calculator = nullptr;
    CCalcTreeModelItem *m_content = nullptr;
    TSender m_sender;
    QString m_refusal;
    bool m_tooLarge = false;
};

class CProgramEditorWindow : public CCalcWindow {
    Q_OBJECT
public:
    CProgramEditorWindow() = default;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override {}
    void replaceContent(const char16_t *text) override;
    bool save() override;
    bool hasSelection() override;
    // The main window's Cut, Copy and Paste act on the text.
    void cut() override;
    void copy() override;
    void paste() override;

    CProgramEditorView *view() const { return m_view; }

public slots:
    void contentChanged() override;

protected:
    bool hasEditFiles() const override { return true; }
    QStringList writeEditFiles() override;

private:
    CProgramEditorView *m_view = nullptr;
};
