// Shared by the desktop's journey tests: the main window and one or more
// simulated calculator programs (linkdesk-simcalc, each a child process with
// a content folder of its own) on a private socket folder. A journey works
// the window as a user does and then compares the bytes on both sides: the
// calculators' folders, the desktop's mirrors of them and the archives.
#pragma once

#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include "Tamsk/native/host_file_writer.h"

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The names of the folder's files whose bytes hold the text (as UTF-16).
inline QStringList filesHolding(const QString &folder, const QString &text)
{
    QStringList out;
    const TFileBytes files = folderBytes(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.value().contains(utf16(text)))
            out << it.key();
    return out;
}

// Every entry of the archive; empty when it cannot be read.
inline TFileBytes archiveBytes(const QString &archive)
{
    TFileBytes out;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (entry.open(QIODevice::ReadOnly))
            out[zip.getCurrentFileName()] = entry.readAll();
    }
    return out;
}

// The entries' names in the archive's order.
inline QStringList archiveNames(const QString &archive)
{
    QuaZip zip(archive);
    return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList();
}

// The names whose bytes in `have` differ from `want`, or that `have` lacks,
// in one text: "" when none.
inline std::string differingFiles(const TFileBytes &want, const TFileBytes &have)
{
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (!have.contains(it.key()))
            out << it.key() + QStringLiteral(" (missing)");
        else if (have.value(it.key()) != it.value())
            out << it.key();
    return out.join(QStringLiteral(", ")).toStdString();
}

// The names, in one text.
inline std::string names(const QStringList &list) { return list.join(QStringLiteral(", ")).toStdString(); }

// The picture of an icon as a title bar shows it.
inline QImage iconPicture(const QIcon &icon) { return icon.pixmap(QSize(32, 32)).toImage(); }

// Types a file name into the next file dialog that opens and accepts it.
class FileDialogAnswerer : public QObject {
public:
    explicit FileDialogAnswerer(QString typed) : typed(std::move(typed))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            // As typed into the name field, not picked from the list.
            if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                field->setText(this->typed);
            else
                dialog->selectFile(this->typed);
            // QFileDialog's own accept, which takes the typed name.
            static_cast<QDialog *>(dialog)->accept();
        });
        timer.start(5);
    }
    QString typed;
    bool answered = false;
    QTimer timer;
};

class JourneyTest : public ::testing::Test {
protected:
    struct TCalculator {
        QString name;
        // Its own folder, which the program keeps its content in.
        QString folder;
        std::unique_ptr<QProcess> process;
    };

    void SetUp() override
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
    }
    void TearDown() override
    {
        for (TCalculator &calculator : calculators)
            kill(calculator);
        app.reset();
        setDesktopLanguageIndex(-1);
    }

    // With LINKDESK_SCREENSHOTS naming a folder, the window as it is now
    // is saved there under the name.
    void saveWindowShot(const char *name) const
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (!folder.isEmpty())
            app->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
    }

    // The path of the simulated calculator program beside the tests.
    static QString program()
    {
        return QDir::cleanPath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR) +
                               QStringLiteral("/../tools/simcalc/linkdesk-simcalc"));
    }

    // Starts a calculator program and waits until it listens; its index.
    // Its content folder is named after it unless folderName is given.
    int startCalculator(const QString &name, bool sample, const QString &folderName = QString())
    {
        TCalculator calculator;
        calculator.name = name;
        calculator.folder = store.dir.path() + QStringLiteral("/calculators/") + (folderName.isEmpty() ? name : folderName);
        calculator.process = std::make_unique<QProcess>();
        calculator.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Ends with the test, however the test ends.
        calculator.process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QStringList arguments{QStringLiteral("--content-folder"), calculator.folder, QStringLiteral("--name"), name,
                              QStringLiteral("--socket-folder"), sockets};
        if (sample)
            arguments << QStringLiteral("--sample");
        calculator.process->start(program(), arguments);
        QProcess *process = calculator.process.get();
        const bool listening = process->waitForStarted(kAmpleWaitMs) && pumpUntil([process] {
            process->waitForReadyRead(10);
            return process->canReadLine() && process->readLine().contains("waits for Linkdesk");
        });
        EXPECT_TRUE(listening) << "the program " << program().toStdString() << " did not start";
        calculators.push_back(std::move(calculator));
        return int(calculators.size()) - 1;
    }
    // Alpha with the sample content and, beside its big note, copies of it
    // named copyName(1), copyName(2)...: a calculator whose bytes are
    // mostly large notes, named to come where the test needs them.
    int startAlphaWithBigNoteCopies(int copies, const std::function<QString(int)> &copyName)
    {
        const int first = startCalculator(QStringLiteral("Alpha"), true);
        kill(calculators[std::size_t(first)]);
        const QString folder = calculators[std::size_t(first)].folder;
        const QByteArray big = readFile(folder + QStringLiteral("/BigNote.vexanote"));
        EXPECT_GT(big.size(), 1000000);
        for (int n = 1; n <= copies; ++n)
            writeFile(folder + QLatin1Char('/') + copyName(n), big);
        return startCalculator(QStringLiteral("Alpha"), true);
    }
    // Ends the calculator at once, as pulling its cable does.
    static void kill(TCalculator &calculator)
    {
        if (calculator.process && calculator.process->state() != QProcess::NotRunning) {
            calculator.process->kill();
            calculator.process->waitForFinished(kAmpleWaitMs);
        }
    }

    // Holds the calculator still, as one that hangs: once this returns none
    // of its threads runs, so it answers nothing more. A stop signal stops
    // every thread only once the one it went to runs, which a busy machine
    // may put off while the others go on answering the link: the wait is
    // for the system to report the calculator stopped. False when it could
    // not be stopped.
    static bool holdStill(const TCalculator &calculator)
    {
        const pid_t pid = pid_t(calculator.process->processId());
        if (pid <= 0 || ::kill(pid, SIGSTOP) != 0)
            return false;
        // Asked not to consume the report, the wait leaves the program's
        // end to QProcess.
        return pumpUntil([pid] {
            siginfo_t info{};
            return ::waitid(P_PID, id_t(pid), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
        });
    }

    void startDesktop()
    {
        app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        if (answerWaitMs > 0)
            app->answerWait().setWaitMs(answerWaitMs);
        app->init();
        app->resize(1000, 700);
        app->show();
        model = app->contentModel();
    }

    // Calculators of these names started with the sample content, then the
    // desktop made the program's main window, as main makes it; each
    // calculator once the window lists it.
    QList<CCalcTreeModelItem *> startMainWith(const QStringList &names)
    {
        for (const QString &name : names)
            startCalculator(name, true);
        startDesktop();
        g_mainWindow = app.get();
        QList<CCalcTreeModelItem *> listedItems;
        for (const QString &name : names)
            listedItems << listed(name);
        return listedItems;
    }
    // Linkdesk quit and started again; the calculator once listed.
    CCalcTreeModelItem *restartDesktop(const QString &name)
    {
        g_mainWindow = nullptr;
        app.reset();
        startDesktop();
        g_mainWindow = app.get();
        return listed(name);
    }
    // Every calculator the window lists under a name of its own, sorted.
    QStringList listedNames() const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            if (auto *item = static_cast<CCalcTreeModelItem *>(model->item(row)); item && item->infoReceived)
                out << item->text();
        out.sort();
        return out;
    }
    // The calculator of that name once the window lists it with its groups.
    CCalcTreeModelItem *listed(const QString &name)
    {
        CCalcTreeModelItem *found = nullptr;
        pumpUntil([&] {
            found = nullptr;
            for (int row = 0; row < model->rowCount(); ++row) {
                auto *item = static_cast<CCalcTreeModelItem *>(model->item(row));
                if (item && item->text() == name && item->infoReceived && item->rowCount() == CalculatorGroupCount)
                    found = item;
            }
            return found != nullptr;
        });
        EXPECT_NE(found, nullptr) << name.toStdString() << " is not listed";
        return found;
    }
    // Expands the calculator in the tree, as a user opens it, and waits
    // for its content list.
    void expand(CCalcTreeModelItem *calculator)
    {
        app->treeView()->expand(app->treeProxy()->mapFromSource(calculator->index()));
        EXPECT_TRUE(pumpUntil([&] { return calculator->contentLoaded; }));
    }
    // Makes the item the tree's current one and triggers the window's action
    // of that text, as its context menu does.
    void trigger(CCalcTreeModelItem *item, const QString &text)
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
        for (QAction *action : app->findChildren<QAction *>())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no action " << text.toStdString();
    }
    // The calculator's List window opened from the tree, L1's first value
    // changed to the value and the window saved.
    void saveListEdit(CCalcTreeModelItem *calculator, const QString &value)
    {
        CCalcTreeModelItem *lists = calculator->group(GroupList);
        model->openItem(calculator, lists);
        auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
        ASSERT_NE(window, nullptr);
        QAbstractItemModel *grid = window->model();
        ASSERT_TRUE(grid->setData(grid->index(0, 0), value, Qt::EditRole));
        ASSERT_TRUE(window->save());
    }
    // The calculator backed up into the archive through the window's
    // Backup action and its file dialog.
    void backUp(CCalcTreeModelItem *item, const QString &archive)
    {
        FileDialogAnswerer dialog(archive);
        trigger(item, QStringLiteral("Backup"));
        ASSERT_TRUE(status().startsWith(QStringLiteral("Backup saved : "))) << status().toStdString();
    }
    // The archive holds these files, byte for byte, and no others.
    static void expectBackupHolds(const QString &archive, const TFileBytes &files)
    {
        const TFileBytes saved = archiveBytes(archive);
        EXPECT_EQ(names(saved.keys()), names(files.keys()));
        EXPECT_EQ(differingFiles(files, saved), "") << "the backup holds the calculator's bytes";
    }
    // The desktop's copy of the calculator's content.
    QString mirror(const CCalcTreeModelItem *calculator) const
    {
        return calculatorFolder(app->folders(), calculator->folderName());
    }
    QString status() const { return app->statusBar()->currentMessage(); }
    // A program written with the browser's New program and saved in its
    // editor; the file's path in the Content folder.
    QString newContentProgram(const QString &name, const QString &text)
    {
        CFileBrowserView *browser = app->fileBrowser();
        browser->setNameAsker([name](const QString &, QString *typed) {
            *typed = name;
            return true;
        });
        browser->onFileBrowserNewProgram();
        CCalcTreeModelItem *item =
            CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupPrograms), name);
        auto *editor = qobject_cast<CProgramEditorWindow *>(item ? item->window.data() : nullptr);
        EXPECT_NE(editor, nullptr) << name.toStdString();
        if (!editor)
            return QString();
        editor->view()->setPlainText(text);
        EXPECT_TRUE(editor->save());
        editor->close();
        return app->folders().content + QLatin1Char('/') + name + QStringLiteral(".vexaprgm");
    }
    // Files dropped on the calculator's row of the tree, as the view hands a
    // drop to its model.
    void dropOnCalculator(const CCalcTreeModelItem *calculator, const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData data;
        data.setUrls(urls);
        app->treeProxy()->dropMimeData(&data, Qt::CopyAction, -1, -1,
                                       app->treeProxy()->mapFromSource(calculator->index()));
    }

    PrivateSettings store;
    QString sockets;
    // How long a calculator's row waits for its name; 0: the program's own.
    int answerWaitMs = 0;
    std::vector<TCalculator> calculators;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    CCalcTreeModel *model = nullptr;
};
