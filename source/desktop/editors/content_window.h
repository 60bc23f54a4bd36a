// CCalcWindow: the base of every MDI window that edits or watches one piece
// of calculator content. It keeps the window's calculator and content items,
// the fixed-pitch editing font and the unsaved-edits state (a trailing "*"
// in the title), asks Yes / No / Cancel before a changed window closes,
// keeps unsaved edits in files when the window's calculator leaves, and
// declares the operations through which the main
// window and the content model drive any content window. Derived windows
// fill setup and save.
#pragma once

#include "source/desktop/content/content_tree_item.h"

#include <QFont>
#include <QMdiSubWindow>
#include <QStringList>

class QFileSystemWatcher;
class QLabel;
class QTextEdit;

#include <string>

class Calc_protocol;
class CCalcTreeModel;
class QCloseEvent;

// Object types of the object message.
inline constexpr int AppObjectType = 2;
inline constexpr int NoteObjectType = 5;
inline constexpr int ProgramObjectType = 6;

class CCalcWindow : public QMdiSubWindow, public CUnsavedChangesQuestion {
    Q_OBJECT
public:
    CCalcWindow();
    ~CCalcWindow() override;
    CCalcWindow(const CCalcWindow &) = delete;
    CCalcWindow &operator=(const CCalcWindow &) = delete;

    // Fills the window for the items; derived windows store both first.
    virtual void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) = 0;
    // The title again, in the desktop's current language.
    virtual void updateTitle() = 0;
    // Changed, with one "*" after the title.
    virtual void contentChanged();
    // Unchanged, without the trailing "*".
    virtual void markSaved();
    virtual void replaceContent(const char16_t *text);
    // Lets the unsaved edits go.
    virtual void discardChanges();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    virtual bool hasSelection();
    virtual void setLocal(bool local);

    // Yes saves (its result), No discards (true), Cancel or Escape: false.
    bool askSaveChanges() override;

    // The window's calculator is leaving: unsaved edits are written into
    // the calculator's files (nothing is sent) and those are copied into
    // folder. The names of the files copied; none for an unchanged window,
    // one whose edits live in no files, or a failed write or copy.
    QStringList keepEditsIn(const QString &folder);

public slots:
    // Writes (and sends) the content; false when it could not be saved.
    // A slot, so that senders can save an open window before they send.
    virtual bool save();

public:
    CCalcTreeModelItem *calculatorItem() const { return m_calculator; }
    CCalcTreeModelItem *contentItem() const { return m_content; }
    const QFont &editingFont() const { return m_editingFont; }
    bool isChanged() const { return m_changed; }
    bool isLocal() const { return m_local; }
    // The model that opened the window: its local model removes the item of
    // a local window as it closes, its link carries what the window sends.
    void setContentModel(CCalcTreeModel *model) { m_model = model; }
    CCalcTreeModel *contentModel() const;
    // Shows that the content could not be saved (status bar and box), and
    // why when a reason is given.
    static void reportSaveFailure(const QString &what, const QString &why = QString());
    // Says in the status line that the content was saved, and to which
    // calculator it went; afterward follows after a colon when given.
    void reportSaved(const QString &afterward = QString()) const;
    // A save aimed at a calculator in an exam this desktop started is not
    // made: the status line says so and the answer is true.
    bool refusedInExam() const;

    // The files the window's content was read from and is saved into: the
    // file in the folder it was opened from, and a calculator's copy in
    // the desktop's folder of that calculator.
    QStringList watchedFiles() const;
    // Those changed by anyone else since the window read or wrote them.
    QStringList changedFiles() const;
    // Over the window's editor: says which of its files changed on disk.
    QLabel *fileNotice() const { return m_fileNotice; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void storeItems(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content);
    // Sends a text object (NoteObjectType, ProgramObjectType) to the
    // window's calculator; nothing reaches the local calculator.
    void sendTextObject(int type, const QString &name, const std::u16string &text) const;
    // Whether the window's edits live in files of its calculator's folder.
    virtual bool hasEditFiles() const;
    // Writes what the window shows into those files (nothing is sent) and
    // answers their names (a name without a file is passed over); none when
    // they could not be written.
    virtual QStringList writeEditFiles();

    // The notice label, hidden, for the window's layout.
    QLabel *makeFileNotice(QWidget *parent);
    // Starts watching the window's files as they are now, once setup read
    // the content; a change by anyone else shows the notice.
    void watchFiles();
    // Before a save that writes the files: true when none changed since
    // the window read them, or the user agrees to replace them; otherwise
    // the status line says nothing was saved, and false.
    bool mayReplaceChangedFiles();
    // After a save: the files as they are now are the window's own.
    void takeFiles();

private:
    // Shows or hides the notice as the files now are.
    void checkFiles();
    // The window closes: its files are no longer looked at.
    void stopWatching();

    CCalcTreeModelItem *m_calculator = nullptr;
    CCalcTreeModelItem *m_content = nullptr;
    QFont m_editingFont;
    bool m_changed = false;
    bool m_local = false;
    CCalcTreeModel *m_model = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QLabel *m_fileNotice = nullptr;
};

// The calculator is leaving: every window open below its item keeps its
// unsaved edits in folder (keepEditsIn). The names of the content whose
// edits were kept, in tree order.
QStringList keepEditsBelow(const CCalcTreeModelItem *calculator, const QString &folder);

// Saves the window open on the item (save); true when there is none or it
// was saved. What the firmware holds is then what the window shows.
bool saveOpenWindow(const CCalcTreeModelItem *item);

// After the calculator left: asks whether to save the edits kept in the
// folder kept (their content's names are what) in the content folder, and
// on Yes copies them into a new folder there named after the calculator
// ("name", else "name 2", ... when one holds a file of the same name).
// That folder, empty when nothing was saved.
QString offerKeptEdits(const QString &calculator, const QStringList &what, const QString &kept,
                       const QString &contentFolder);

// Moves a window placed left of or above its area back to x, y >= 0.
void moveIntoView(QWidget *window);

// Fits a window into its MDI area's room, title bar and close button
// included: its own minimum size and its widget's are lowered to what the
// room holds (the widget scrolls or squeezes instead), its size is cut to
// the room and it is moved left and up as far as needed. An empty room (an
// area not laid out yet) changes nothing.
void fitIntoArea(QMdiSubWindow *window, const QSize &room);

// The size a text editor opens at: a page of 80 by 24 of its font's
// average characters, with its frame, margins and a vertical scroll bar.
QSize textPageSize(const QTextEdit *editor);

// The font of that family when the system has it, else the system's
// fixed-pitch font; pointSize 0 keeps the font's own size.
QFont fixedPitchFont(const char *family, int pointSize);
