// The main window's side of the content windows: the window factories of
// the content models, and Save, Save all, Cut, Copy and Paste acting on
// the MDI area's content windows.
#include "source/desktop/editors/content_window.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/polls/poll_editor_window.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

CCalcWindow *contentWindow(QMdiSubWindow *window) { return qobject_cast<CCalcWindow *>(window); }

} // namespace

void CLindekApp::connectContentWindows()
{
    registerContentWindows();
    CPollQuizEditorWindow::setResultRegistry(&m_pollRegistry);
    // The factories open windows into this main window; they go with it.
    connect(this, &QObject::destroyed, [] {
        unregisterContentWindows();
        CPollQuizEditorWindow::setResultRegistry(nullptr);
    });
    const auto onActive = [this](QAction *action, void (CCalcWindow::*operation)()) {
        return [this, action, operation] {
            // Where the content tree takes them, they act on its items
            // (tree_keys.cpp).
            if (treeTakes(action))
                return;
            if (CCalcWindow *window = contentWindow(m_mdiArea->activeSubWindow()))
                (window->*operation)();
        };
    };
    connect(m_saveAct, &QAction::triggered, this, [this] {
        CCalcWindow *window = contentWindow(m_mdiArea->activeSubWindow());
        // The window says how its save ended; without one, so does Save.
        if (window && window->contentItem())
            window->save();
        else
            showStatusMessage(QStringLiteral("%1: nothing to save, no content window is open")
                                  .arg(trSid("Save", 120)),
                              0);
    });
    connect(m_saveAllAct, &QAction::triggered, this, &CLindekApp::saveAllWindows);
    connect(m_cutAct, &QAction::triggered, this, onActive(m_cutAct, &CCalcWindow::cut));
    connect(m_copyAct, &QAction::triggered, this, onActive(m_copyAct, &CCalcWindow::copy));
    connect(m_pasteAct, &QAction::triggered, this, onActive(m_pasteAct, &CCalcWindow::paste));
}

void CLindekApp::saveAllWindows()
{
    // Each window's own word is replaced by one for all of them.
    QStringList saved;
    QStringList failed;
    QStringList reasons;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        CCalcWindow *window = contentWindow(sub);
        // A screen window holds no content to save.
        const CCalcTreeModelItem *content = window ? window->contentItem() : nullptr;
        if (!content)
            continue;
        const QString name = content->text();
        // A window that could not save said why on the status line.
        const QString before = statusBar()->currentMessage();
        if (window->save()) {
            saved << name;
            continue;
        }
        failed << name;
        const QString why = statusBar()->currentMessage();
        if (why != before && !why.isEmpty() && !reasons.contains(why))
            reasons << why;
    }
    const QString title = trSid("Save all", 2043);
    if (saved.isEmpty() && failed.isEmpty()) {
        showStatusMessage(QStringLiteral("%1: nothing to save, no content window is open").arg(title), 0);
        return;
    }
    QStringList parts;
    if (!saved.isEmpty())
        parts << QStringLiteral("saved %1").arg(saved.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        parts << QStringLiteral("could not save %1").arg(failed.join(QStringLiteral(", ")));
    QString text = QStringLiteral("%1: %2").arg(title, parts.join(QStringLiteral("; ")));
    if (!reasons.isEmpty())
        text += QStringLiteral(". ") + reasons.join(QLatin1Char(' '));
    showStatusMessage(text, 0);
}

void CLindekApp::retitleMdiWindows()
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (CCalcWindow *window = contentWindow(sub))
            window->updateTitle();
}
