/*
 * Keeps a menu in step with the windows of one QMdiArea. The fixed actions are made once in the
 * constructor, and setMdiArea connects them to an area and may be called again for another. The
 * numbered entries are thrown away and rebuilt by showMenu each time the menu is about to show. A
 * numbered entry goes through the signal mapper to setActive, where the choice made in the More
 * dialog ends too.
 */
#include "source/desktop/shell/window_menu.h"

#include "source/desktop/editors/content_window.h"
#include "source/desktop/shell/languages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Lays the area's windows side by side in a grid over its visible part,
// columns first, the last row's windows sharing its whole width: each
// window takes its cell, however large its content asks to be, so that
// every title bar and close button stays in view.
void tileInside(QMdiArea *area)
{
    // Hidden and minimized windows get no cell, so they leave no gap in the grid.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : area->subWindowList())
        if (!window->isHidden() && !window->isMinimized())
            windows << window;
    const int count = int(windows.size());
    if (count == 0)
        return;
    // The square root rounded up gives the columns, and the rows are rounded up to hold the rest:
    // 5 windows make 3 columns and 2 rows, and the 2 windows of the last row take half the width
    // each.
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    const QSize room = area->viewport()->size();
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int column = i % columns;
        // Each edge is worked out from the whole width, so rounding leaves no gap or overlap: 100
        // pixels in 3 columns give 0-32, 33-65 and 66-99. The - 1 is there because a QRect made of
        // two points includes both.
        const QRect cell(QPoint(room.width() * column / inRow, room.height() * row / rows),
                         QPoint(room.width() * (column + 1) / inRow - 1, room.height() * (row + 1) / rows - 1));
        QMdiSubWindow *window = windows[i];
        // A maximized window has to leave that state before the cell's geometry can apply to it.
        window->showNormal();
        fitIntoArea(window, cell.size());
        window->setGeometry(cell);
    }
}

} // namespace

CWindowMenu::CWindowMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent), m_mapper(new QSignalMapper(this)), m_close(new QAction(this)),
      m_closeAll(new QAction(this)), m_tile(new QAction(this)), m_cascade(new QAction(this)),
      m_next(new QAction(this)), m_previous(new QAction(this)), m_more(new QAction(this))
{
    m_close->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
    addSeparator();
    addAction(m_close);
    addAction(m_closeAll);
    addSeparator();
    addAction(m_tile);
    addAction(m_cascade);
    addSeparator();
    addAction(m_next);
    addAction(m_previous);
    addSeparator();
    addAction(m_more);
    retranslate();
    connect(this, &QMenu::aboutToShow, this, &CWindowMenu::showMenu);
    connect(m_more, &QAction::triggered, this, &CWindowMenu::showMoreWindows);
    // Finds only an area that already exists below the parent; one created later has to be passed
    // to setMdiArea.
    setMdiArea(parent ? parent->findChild<QMdiArea *>() : nullptr);
}

void CWindowMenu::retranslate()
{
    // The numbered entries need no new text here, as they carry window titles and are rebuilt at
    // the next show.
    m_close->setText(trSid("Close", 2099));
    m_closeAll->setText(trSid("Close all", 2500));
    m_tile->setText(trSid("Tile", 2501));
    m_cascade->setText(trSid("Cascade", 2502));
    m_next->setText(trSid("Next", 2511));
    m_previous->setText(trSid("Previous", 2512));
    m_more->setText(trSid("More", 2513));
}

void CWindowMenu::setMdiArea(QMdiArea *area)
{
    m_area = area;
    // Without this a second call would leave the old connections in place and one click would act
    // twice. It drops every connection of these actions, including those made elsewhere through
    // the accessors. m_more is left out because showMoreWindows looks up the current area itself.
    for (QAction *action : {m_close, m_closeAll, m_tile, m_cascade, m_next, m_previous})
        disconnect(action, nullptr, nullptr, nullptr);
    disconnect(m_mapper, nullptr, nullptr, nullptr);
    if (!area)
        return;
    connect(m_close, &QAction::triggered, area, &QMdiArea::closeActiveSubWindow);
    connect(m_closeAll, &QAction::triggered, this, &CWindowMenu::closeAll);
    connect(m_tile, &QAction::triggered, area, [area] { tileInside(area); });
    connect(m_cascade, &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(m_next, &QAction::triggered, area, &QMdiArea::activateNextSubWindow);
    connect(m_previous, &QAction::triggered, area, &QMdiArea::activatePreviousSubWindow);
    connect(m_mapper, &QSignalMapper::mappedObject, this,
            [this](QObject *window) { setActive(qobject_cast<QWidget *>(window)); });
}

void CWindowMenu::closeAll()
{
    if (!m_area)
        return;
    // The windows closed are the drop in the area's list: 5 before and 2 after report 3 closed and
    // 2 kept open.
    const qsizetype before = m_area->subWindowList().size();
    m_area->closeAllSubWindows();
    const qsizetype kept = m_area->subWindowList().size();
    const qsizetype closed = before - kept;
    // The & marks the menu's mnemonic key and would show up as a plain character in the reported
    // text.
    QString text = QStringLiteral("%1: %2").arg(m_closeAll->text().remove(QLatin1Char('&')),
                                                closed == 1 ? QStringLiteral("1 window closed")
                                                            : QStringLiteral("%1 windows closed").arg(closed));
    if (kept > 0)
        text += kept == 1 ? QStringLiteral("; 1 window kept open with its changes")
                          : QStringLiteral("; %1 windows kept open with their changes").arg(kept);
    emit reported(text);
}

void CWindowMenu::showMenu()
{
    // Deleting an action also takes it out of the menu and out of the mapper, so no stale entry
    // can point to a closed window.
    qDeleteAll(m_windowEntries);
    m_windowEntries.clear();
    const QList<QMdiSubWindow *> windows =
        m_area ? m_area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow *>();
    // With up to nine windows the numbered entries list them all, so More appears from the tenth
    // on.
    m_more->setVisible(windows.size() > kNumberedWindows);
    QMdiSubWindow *active = m_area ? m_area->activeSubWindow() : nullptr;
    for (int i = 0; i < windows.size() && i < kNumberedWindows; ++i) {
        QMdiSubWindow *window = windows[i];
        // The digit after the & is the entry's key. The title is filled in last, so a %1 or %2
        // inside it stays as it is.
        auto *entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()), this);
        entry->setIcon(window->windowIcon());
        entry->setStatusTip(window->statusTip());
        entry->setToolTip(window->toolTip());
        entry->setCheckable(true);
        entry->setChecked(window == active);
        connect(entry, &QAction::triggered, m_mapper, qOverload<>(&QSignalMapper::map));
        m_mapper->setMapping(entry, window);
        // Inserting before m_more keeps the entries in ascending order ahead of it.
        insertAction(m_more, entry);
        m_windowEntries.append(entry);
    }
    // The docks' toggles go last, each once however often the menu shows.
    if (QWidget *owner = parentWidget())
        for (QDockWidget *dock : owner->findChildren<QDockWidget *>()) {
            QAction *toggle = dock->toggleViewAction();
            removeAction(toggle);
            addAction(toggle);
        }
    const bool any = !windows.isEmpty();
    for (QAction *action : {m_close, m_closeAll, m_tile, m_cascade, m_next, m_previous})
        action->setEnabled(any);
}

void CWindowMenu::showMoreWindows()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, &dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (m_area) {
        QMdiSubWindow *active = m_area->activeSubWindow();
        for (QMdiSubWindow *window : m_area->subWindowList(QMdiArea::CreationOrder)) {
            auto *item = new QListWidgetItem(window->windowIcon(), window->windowTitle(), list);
            item->setToolTip(window->toolTip());
            // Stored as a QObject pointer, the type that the read after exec asks for.
            item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(window));
            if (window == active) {
                item->setSelected(true);
                list->setCurrentItem(item);
            }
        }
    }
    // The area is checked again because events run while the dialog is open; the current item is
    // null when the list is empty.
    if (dialog.exec() == QDialog::Accepted && m_area && list->currentItem())
        setActive(qobject_cast<QWidget *>(list->currentItem()->data(Qt::UserRole).value<QObject *>()));
}

void CWindowMenu::setActive(QWidget *window)
{
    if (!m_area)
        return;
    // A null pointer or a widget that is not an MDI subwindow fails the cast and changes nothing.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window))
        m_area->setActiveSubWindow(sub);
}
