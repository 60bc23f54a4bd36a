/*
 * Resizes the Size column of Qt's file dialogs to its content. An event filter on the application
 * sees each QFileDialog as it is shown, finds its tree view and file model by object name, and
 * ties two of the model's signals to the resize.
 */
#include "source/desktop/browser/file_dialog_columns.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QTreeView>

namespace {

constexpr int kSizeColumn = 1;
constexpr char kFitted[] = "linkdeskSizeColumnFitted";

// Watches the application's widgets for file dialogs being shown.
class FileDialogWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(object))
                fit(dialog);
        return false;
    }

private:
    static void fit(QFileDialog *dialog)
    {
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *files = dialog->findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
        // A dialog lacking either child stays unmarked, so its next show looks again; the property
        // keeps a later show from connecting twice.
        if (!view || !files || dialog->property(kFitted).toBool())
            return;
        dialog->setProperty(kFitted, true);
        const QPointer<QTreeView> shown(view);
        const auto resize = [shown] {
            if (shown)
                shown->resizeColumnToContents(kSizeColumn);
        };
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view, resize);
        // Sizes are filled in after the folder's names.
        QObject::connect(files, &QFileSystemModel::dataChanged, view, resize);
        resize();
    }
};

} // namespace

void fitFileDialogSizeColumns()
{
    // The watch dies with its parent qApp, which nulls this pointer and lets a later call install
    // anew.
    static QPointer<FileDialogWatch> watch;
    if (watch || !qApp)
        return;
    watch = new FileDialogWatch(qApp);
    qApp->installEventFilter(watch);
}
