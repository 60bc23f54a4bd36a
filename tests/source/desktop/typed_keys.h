// Keys as the keyboard sends them, for the desktop's editor tests: each to
// the widget with the focus inside the view, else to the view ("\n" is
// Return, after which the editor commits from the event loop, as between
// keys).
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QWidget>

inline void typeKeys(QWidget *view, const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && (focus == view || view->isAncestorOf(focus)) ? focus : view;
        if (key == QLatin1Char('\n')) {
            QTest::keyClick(target, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            QTest::keyClicks(target, QString(key));
        }
    }
}
