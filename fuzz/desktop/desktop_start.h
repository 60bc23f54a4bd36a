// The start the desktop's fuzz targets share: Qt on the offscreen platform,
// settings and content folders under the target's scratch folder, and the
// local calculator's content model. The windows they open may show modal
// boxes; nobody is there to answer them, so a timer does.
#pragma once

#include "Tamsk/native/host_files.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/shell/languages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace fuzz {

// Answers every modal box as it opens: its default button, else reject.
inline void AnswerModalBoxes()
{
    static QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (QAbstractButton *button = box->defaultButton())
                button->click();
            else
                box->reject();
        } else if (modal) {
            modal->close();
        }
    });
    timer.start(1);
}

// Starts the application named name with its files under root; folders
// gets the content folders. Gives the local calculator's model.
inline CCalcTreeModel *StartDesktop(const char *name, const QString &root, ContentFolders *folders)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    new QApplication(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + QStringLiteral("/settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/settings"));
    setDesktopLanguageIndex(1);
    *folders = makeContentFolders(root + QStringLiteral("/work"), 1, false);
    SetHostFileRoot(folders->calculators.toStdString());
    auto *model = new CCalcTreeModel;
    model->setFolders(*folders);
    model->setLocal(true);
    registerContentWindows();
    AnswerModalBoxes();
    return model;
}

} // namespace fuzz
