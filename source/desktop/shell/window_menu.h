// CWindowMenu is the main window's "Windows" menu over the content windows
// of an MDI area: close, tile, cascade, step through them, the first nine
// windows numbered (the active one checked), a More dialog listing them all,
// and at the end the show/hide toggles of the parent's dock widgets.
#pragma once

#include <QList>
#include <QMenu>

class QAction;
class QMdiArea;
class QSignalMapper;

class CWindowMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kNumberedWindows = 9;

    CWindowMenu(const QString &title, QWidget *parent);

    void setMdiArea(QMdiArea *area);
    QMdiArea *mdiArea() const { return m_area; }
    // Sets the texts of the fixed actions in the desktop's language.
    void retranslate();

    QAction *closeAction() const { return m_close; }
    QAction *closeAllAction() const { return m_closeAll; }
    QAction *tileAction() const { return m_tile; }
    QAction *cascadeAction() const { return m_cascade; }
    QAction *nextAction() const { return m_next; }
    QAction *previousAction() const { return m_previous; }
    QAction *moreAction() const { return m_more; }
    const QList<QAction *> &windowEntries() const { return m_windowEntries; }

signals:
    // How Close all ended, for the status line.
    void reported(const QString &text);

public slots:
    void showMenu();
    void showMoreWindows();
    void setActive(QWidget *window);

private:
    // Closes every window; one that keeps its changes (its question
    // answered Cancel) stays open, and the word says so.
    void closeAll();

    QList<QAction *> m_windowEntries;
    QMdiArea *m_area = nullptr;
    QSignalMapper *m_mapper;
    QAction *m_close;
    QAction *m_closeAll;
    QAction *m_tile;
    QAction *m_cascade;
    QAction *m_next;
    QAction *m_previous;
    QAction *m_more;
};
