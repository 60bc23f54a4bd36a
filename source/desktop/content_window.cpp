/*
 * Shared behaviour of the content sub-windows: a changed flag mirrored as a mark on the title, the
 * question about unsaved changes, and the close that releases the tree item. contentChanged and
 * markSaved keep flag and title in step; askSaveChanges reads the flag and passes the answer to
 * save or discardChanges, and closeEvent goes on only when it returns true. The editing hooks do
 * nothing here. Text is sent through the model that contentModel picks, and is dropped silently
 * when there is no calculator, model or link.
 */
#include "source/desktop/content_window.h"

#include "source/desktop/content_tree_model.h"
#include "source/desktop/languages.h"
#include "source/desktop/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMessageBox>

#include <algorithm>

namespace {

constexpr int kEditingPointSize = 10;
constexpr int kFailureMessageMs = 5000;
const QString kChangedMark = QStringLiteral("*");
const char kEditingFamily[] = "Courier New";

} // namespace

QFont fixedPitchFont(const char *family, int pointSize)
{
    // The family is used only if installed under exactly this name; otherwise the system's fixed
    // font stands in. A size of 0 or less keeps the font's own size.
    const QString name = QString::fromLatin1(family);
    QFont font = QFontDatabase::families().contains(name) ? QFont(name)
                                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFixedPitch(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

void moveIntoView(QWidget *window)
{
    if (!window)
        return;
    // Only negative coordinates are corrected, each by itself: (-20, 15) becomes (0, 15). A window
    // too far right or down stays where it is.
    const QPoint at = window->pos();
    if (at.x() < 0 || at.y() < 0)
        window->move(std::max(at.x(), 0), std::max(at.y(), 0));
}

CCalcWindow::CCalcWindow() : QMdiSubWindow(nullptr), m_editingFont(fixedPitchFont(kEditingFamily, kEditingPointSize)) {}

CCalcWindow::~CCalcWindow() = default;

void CCalcWindow::storeItems(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    m_calculator = calculator;
    m_content = content;
}

CCalcTreeModel *CCalcWindow::contentModel() const
{
    // A model set on the window wins; only without one does the local flag choose between the main
    // window's two models.
    if (m_model)
        return m_model;
    if (!g_mainWindow)
        return nullptr;
    return m_local ? g_mainWindow->localModel() : g_mainWindow->contentModel();
}

void CCalcWindow::contentChanged()
{
    m_changed = true;
    const QString title = windowTitle();
    if (!title.endsWith(kChangedMark))
        setWindowTitle(title + kChangedMark);
}

void CCalcWindow::markSaved()
{
    m_changed = false;
    const QString title = windowTitle();
    // Cuts one character, which is the whole length of kChangedMark.
    if (title.endsWith(kChangedMark))
        setWindowTitle(title.left(title.size() - 1));
}

void CCalcWindow::replaceContent(const char16_t *) {}

bool CCalcWindow::save() { return true; }

void CCalcWindow::discardChanges() {}

void CCalcWindow::cut() {}

void CCalcWindow::copy() {}

void CCalcWindow::paste() {}

bool CCalcWindow::hasSelection() { return false; }

void CCalcWindow::setLocal(bool local) { m_local = local; }

bool CCalcWindow::askSaveChanges()
{
    if (!m_changed)
        return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(), trSid("Do you want to save your changes?", 2078),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.button(QMessageBox::Cancel)->setText(trSid("Cancel", 5));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Yes passes on the result of save, so a failed save counts as a refusal and keeps the window
    // open, just as Cancel or Escape does.
    switch (box.exec()) {
    case QMessageBox::Yes: return save();
    case QMessageBox::No: discardChanges(); return true;
    default: return false;
    }
}

void CCalcWindow::closeEvent(QCloseEvent *event)
{
    if (!m_content) {
        if (m_calculator)
            m_calculator->windowOpen = false;
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // An item already marked closed has no claim on the window, so it closes without a question.
    if (!m_content->windowOpen) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    if (!askSaveChanges()) {
        event->ignore();
        return;
    }
    // The flag lives in the item, so it is cleared before the item may be deleted below.
    m_content->windowOpen = false;
    CCalcTreeModelItem *content = m_content;
    if (content->deviceId == LocalCalculatorId) {
        // The item goes with its window; nothing of it may be used after.
        m_content = nullptr;
        // The window's own model serves only if it is the local one; otherwise the main window's
        // local model is asked to delete the item.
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
    if (Calc_protocol *link = model->linkOf(m_calculator->deviceId))
        link->send_text_object(m_calculator->deviceId, type, name.toStdU16String(), text);
}

void CCalcWindow::reportSaveFailure(const QString &what)
{
    const QString text = QStringLiteral("%1 could not be saved.").arg(what);
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(text, kFailureMessageMs);
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    box.exec();
}
