/*
 * Holds what the content windows share: the changed state with its title mark, the question on
 * closing, the messages after a save, and the rescue of edits when a calculator goes away. An edit
 * calls contentChanged() and a finished save markSaved(); closeEvent() asks askSaveChanges(),
 * which runs the subclass's save() or discardChanges() and tells whether the window may go. For a
 * lost calculator, keepEditsBelow() collects the files of the changed windows in a folder, and
 * offerKeptEdits() then offers to copy them into the content folder. The free functions at the top
 * size, place and give fonts to windows.
 */
#include "source/desktop/editors/content_window.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/system/core/system_object.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kEditingPointSize = 10;
// markSaved() cuts exactly one character off the title, so the mark has to stay one character
// long.
const QString kChangedMark = QStringLiteral("*");
const char kEditingFamily[] = "Courier New";
// Folders tried for kept edits: the calculator's name, then " 2" to " 99".
constexpr int kKeptFolderTries = 99;
// A text editor's page.
constexpr int kPageColumns = 80;
constexpr int kPageLines = 24;

// The first of "base", "base 2", ... inside parent that holds none of the
// names; empty when all are taken.
QString freeFolder(const QString &parent, const QString &base, const QStringList &names)
{
    // The first try is the bare base, the next ones add a number: if "Calc" already holds one of
    // the names, "Calc 2" is tried. An existing folder that holds none of them is used as it is.
    for (int n = 1; n <= kKeptFolderTries; ++n) {
        const QString candidate =
            parent + QLatin1Char('/') + (n == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(n));
        const bool taken = std::any_of(names.begin(), names.end(), [&](const QString &name) {
            const QFileInfo entry(candidate + QLatin1Char('/') + name);
            // exists() follows links and is false for a link whose target is gone; such an entry
            // still takes the name, so links are tested separately.
            return entry.exists() || entry.isSymLink();
        });
        // A plain file with the folder's name rules the candidate out too, since no folder could
        // be made there.
        if (!taken && !QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}


} // namespace

QSize textPageSize(const QTextEdit *editor)
{
    const QFontMetrics metrics(editor->font());
    // Frame and document margin count on both sides; the margin is a fraction and is rounded up so
    // that the last column is not cut.
    const int margins = 2 * (editor->frameWidth() + int(std::ceil(editor->document()->documentMargin())));
    const int bar = editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, editor);
    return {kPageColumns * metrics.averageCharWidth() + margins + bar, kPageLines * metrics.lineSpacing() + margins};
}

QFont fixedPitchFont(const char *family, int pointSize)
{
    // Qt would quietly replace a missing family, perhaps with a proportional one, so the system's
    // fixed font is chosen instead.
    const QString name = QString::fromLatin1(family);
    QFont font = QFontDatabase::families().contains(name) ? QFont(name)
                                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFixedPitch(true);
    // Qt takes only sizes above zero here; with 0 or less the font keeps its own size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

void moveIntoView(QWidget *window)
{
    if (!window)
        return;
    const QPoint at = window->pos();
    // Only negative coordinates are corrected: a window at (-20, 30) goes to (0, 30).
    if (at.x() < 0 || at.y() < 0)
        window->move(std::max(at.x(), 0), std::max(at.y(), 0));
}

void fitIntoArea(QMdiSubWindow *window, const QSize &room)
{
    // An area without width or height has no room to fit into, so the window is left alone.
    if (!window || room.isEmpty())
        return;
    // The frame and the title bar are the sub-window's contents margins.
    const QMargins frame = window->contentsMargins();
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The inner widget's minimum is lowered as well, or it could hold the window larger than the
    // area. expandedTo keeps the limit from going negative when the area is smaller than the
    // frame.
    if (QWidget *inner = window->widget())
        inner->setMinimumSize(inner->minimumSize().boundedTo((room - decoration).expandedTo(QSize(0, 0))));
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    const QSize size = window->size().boundedTo(room);
    window->resize(size);
    const QPoint at = window->pos();
    // In an area 800 wide, a window 600 wide at x = 300 moves to 200. The upper limits cannot fall
    // below 0, as std::clamp requires, because size was bounded to room.
    window->move(std::clamp(at.x(), 0, room.width() - size.width()),
                 std::clamp(at.y(), 0, room.height() - size.height()));
}

CCalcWindow::CCalcWindow() : QMdiSubWindow(nullptr), m_editingFont(fixedPitchFont(kEditingFamily, kEditingPointSize)) {}

CCalcWindow::~CCalcWindow() = default;

void CCalcWindow::storeItems(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    // Both are plain pointers to items the window does not own; closeEvent() has to cope with
    // either being null.
    m_calculator = calculator;
    m_content = content;
}

CCalcTreeModel *CCalcWindow::contentModel() const
{
    // A model set on the window goes first; otherwise the main window's local or calculator model
    // serves. Without a main window the result is null, which callers must test.
    if (m_model)
        return m_model;
    if (!g_mainWindow)
        return nullptr;
    return m_local ? g_mainWindow->localModel() : g_mainWindow->contentModel();
}

void CCalcWindow::contentChanged()
{
    m_changed = true;
    // The mark is added once, however many edits follow: "Note" becomes "Note*" and stays so.
    const QString title = windowTitle();
    if (!title.endsWith(kChangedMark))
        setWindowTitle(title + kChangedMark);
}

void CCalcWindow::markSaved()
{
    m_changed = false;
    const QString title = windowTitle();
    if (title.endsWith(kChangedMark))
        setWindowTitle(title.left(title.size() - 1));
}

void CCalcWindow::replaceContent(const char16_t *) {}

// True means there is nothing that failed, so a window without a save of its own can still close.
bool CCalcWindow::save() { return true; }

void CCalcWindow::discardChanges() {}

void CCalcWindow::cut() {}

void CCalcWindow::copy() {}

void CCalcWindow::paste() {}

bool CCalcWindow::hasSelection() { return false; }

void CCalcWindow::setLocal(bool local) { m_local = local; }

// True means the window may close, false that it has to stay.
bool CCalcWindow::askSaveChanges()
{
    if (!m_changed)
        return true;
    // It names the window it is about (the title bar that would is not
    // drawn everywhere) and stands over it.
    QString title = windowTitle();
    if (title.endsWith(kChangedMark))
        title.chop(kChangedMark.size());
    QMessageBox box(QMessageBox::Warning, windowTitle(), trSid("Do you want to save your changes?", 2078),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("%1 has changes that are not saved.").arg(title));
    // A name is shown as it is, never read as markup.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.button(QMessageBox::Cancel)->setText(trSid("Cancel", 5));
    // A dialog centres itself over the main window; this one goes over
    // the content window it asks about.
    const QSize size = box.sizeHint();
    box.move(mapToGlobal(rect().center()) - QPoint(size.width() / 2, size.height() / 2));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the box's close button count as Cancel, so dismissing the question loses no
    // edits.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    // A save that fails returns false, which keeps the window and its edits open.
    case QMessageBox::Yes: return save();
    case QMessageBox::No: discardChanges(); return true;
    default: return false;
    }
}

bool CCalcWindow::hasEditFiles() const { return false; }

QStringList CCalcWindow::writeEditFiles() { return {}; }

QStringList CCalcWindow::keepEditsIn(const QString &folder)
{
    // A window without changes, without a calculator or without files to write has nothing to
    // keep.
    if (!m_changed || !m_calculator || !hasEditFiles())
        return {};
    // Written by the calculator's own firmware into its folder, then copied:
    // the copies are content files like any other.
    TCurrentCalculator current(m_calculator);
    // The calculator stays current until the function ends, so the folder asked for next belongs
    // to the same one that wrote the files.
    const QStringList names = current.ok() ? writeEditFiles() : QStringList();
    const QString source = currentSystemFolder();
    if (names.isEmpty() || source.isEmpty() || !QDir().mkpath(folder))
        return {};
    QStringList copied;
    for (const QString &name : names) {
        const QString from = source + QLatin1Char('/') + name;
        const QString to = folder + QLatin1Char('/') + name;
        // A name that was reported but is not on disk is skipped; it does not spoil the others.
        if (!QFileInfo::exists(from))
            continue;
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(to);
        // One failed copy empties the result, and keepEditsBelow() then does not list this window
        // as kept.
        if (!QFile::copy(from, to))
            return {};
        copied << name;
    }
    return copied;
}

QStringList keepEditsBelow(const CCalcTreeModelItem *calculator, const QString &folder)
{
    QStringList kept;
    if (!calculator)
        return kept;
    for (const CCalcTreeModelItem *item : calculator->itemsWithOpenWindows())
        if (auto *window = qobject_cast<CCalcWindow *>(item->window.data());
            window && !window->keepEditsIn(folder).isEmpty())
            kept << item->text();
    return kept;
}

bool saveOpenWindow(const CCalcTreeModelItem *item)
{
    auto *window = item && item->windowOpen ? qobject_cast<CCalcWindow *>(item->window.data()) : nullptr;
    // No open window counts as success, so a caller sees false only when a save really failed.
    return !window || window->save();
}

QString offerKeptEdits(const QString &calculator, const QStringList &what, const QString &kept,
                       const QString &contentFolder)
{
    // The files to copy come from the folder itself, hidden ones included; the texts in what serve
    // only the question.
    const QStringList files = QDir(kept).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (what.isEmpty() || files.isEmpty() || contentFolder.isEmpty())
        return QString();
    QMessageBox box(QMessageBox::Warning, trSid("Vexa Linkdesk", 2035),
                    QStringLiteral("%1 was disconnected with unsaved changes (%2). Do you want to save them in "
                                   "the content folder?")
                        .arg(calculator, what.join(QStringLiteral(", "))),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes)
        return QString();
    // The calculator's name is made fit for a folder name first. An empty target means that all
    // the numbered folders were taken, and this ends as a failed save.
    const QString target = freeFolder(contentFolder, safeFolderComponent(calculator), files);
    bool saved = !target.isEmpty() && QDir().mkpath(target);
    // The loop stops at the first copy that fails, and saved carries that to the message below.
    for (int i = 0; saved && i < files.size(); ++i)
        saved = QFile::copy(kept + QLatin1Char('/') + files[i], target + QLatin1Char('/') + files[i]);
    if (!saved) {
        CCalcWindow::reportSaveFailure(QStringLiteral("Your changes"));
        return QString();
    }
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(QStringLiteral("Your changes were saved in %1").arg(target), 0);
    return target;
}

void CCalcWindow::closeEvent(QCloseEvent *event)
{
    // A window without content has no edits to ask about; it only marks its calculator's window as
    // closed.
    if (!m_content) {
        if (m_calculator)
            m_calculator->windowOpen = false;
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!m_content->windowOpen) {
        // Its item is going (it closes its window first): nothing of it
        // may be read from here on.
        stopWatching();
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!askSaveChanges()) {
        // Ignoring the event keeps the window open, with the item still marked as having one.
        event->ignore();
        return;
    }
    stopWatching();
    // Cleared before the item is deleted below: a further close event then takes one of the early
    // ways out and does not ask again.
    m_content->windowOpen = false;
    // The local pointer is needed because m_content is set to null before the item is deleted.
    CCalcTreeModelItem *content = m_content;
    if (content->deviceId == LocalCalculatorId) {
        // The item goes with its window; nothing of it may be used after.
        m_content = nullptr;
        // The window's own model is used only if it is a local one; otherwise the main window's
        // local model deletes the item.
        CCalcTreeModel *local = m_model && m_model->isLocal() ? m_model : nullptr;
        if (!local && g_mainWindow)
            local = g_mainWindow->localModel();
        if (local)
            local->deleteItem(content, false);
    }
    QMdiSubWindow::closeEvent(event);
}

void CCalcWindow::sendTextObject(int type, const QString &name, const std::u16string &text) const
{
    const CCalcTreeModel *model = contentModel();
    if (!m_calculator || !model)
        return;
    // Without a link to the device nothing is sent, and the caller is not told.
    if (Calc_protocol *link = model->linkOf(m_calculator->deviceId))
        link->send_text_object(m_calculator->deviceId, type, name.toStdU16String(), text);
}

void CCalcWindow::reportSaved(const QString &afterward) const
{
    if (!g_mainWindow || !m_content)
        return;
    const auto shown = [](const CCalcTreeModelItem *item) {
        // The busy marker is part of the item's text but not of its name, so it is cut off. sizeof
        // counts the terminating zero, hence the 1 taken away.
        QString text = item->text();
        if (text.endsWith(QLatin1String(BusyMarker)))
            text.chop(int(sizeof BusyMarker) - 1);
        return text;
    };
    // A local window, or one without a calculator, reports only the save; the others also name
    // where the content was sent.
    QString text = m_local || !m_calculator
                       ? QStringLiteral("%1 saved").arg(shown(m_content))
                       : QStringLiteral("%1 saved and sent to %2").arg(shown(m_content), shown(m_calculator));
    if (!afterward.isEmpty())
        text += QStringLiteral(": ") + afterward;
    g_mainWindow->showStatusMessage(text, 0);
}

// True means that the save must stop. Local windows are not refused, nor are those without a
// calculator, content or model.
bool CCalcWindow::refusedInExam() const
{
    CCalcTreeModel *model = contentModel();
    if (m_local || !m_calculator || !m_content || !model)
        return false;
    QString name = m_content->text();
    if (name.endsWith(QLatin1String(BusyMarker)))
        name.chop(int(sizeof BusyMarker) - 1);
    return model->refuseInExam(m_calculator, QStringLiteral("%1 was not saved").arg(name));
}

void CCalcWindow::reportSaveFailure(const QString &what, const QString &why)
{
    // The text of what begins the sentence: "The app" gives "The app could not be saved." A
    // reason, if there is one, follows after a space.
    QString text = QStringLiteral("%1 could not be saved.").arg(what);
    if (!why.isEmpty())
        text += QLatin1Char(' ') + why;
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(text, 0);
    // The box appears even without a main window and waits for the user, so callers go on only
    // after it is closed.
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
