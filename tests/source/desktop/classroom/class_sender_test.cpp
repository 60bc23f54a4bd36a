// Sending to the class: what each kind sends to every calculator of the
// class through a recorded link, one progress step per message; then the main
// window with two simulated calculators, each in a child process of its own,
// receiving the Real group and the files the browser sends, zip archives
// included.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

// Checks sending to the class at two levels. ClassSending gives items of a local content model to
// a CClassSender on a recorded link and reads what went out with sent or sentSummary; a reading
// also empties the record, so a call whose result is dropped just clears it. ClassOfTwo runs the
// main window against two calculator processes behind sockets and reads what arrived from each
// one's log. Arrival is asynchronous there, so those tests wait for a minimum count before they
// check the exact one.
bool writeZipOfFiles(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Entry names are written just as given, which is how the browser test gets an archive with a
    // name that starts with "../".
    for (const auto &[name, bytes] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        file.write(bytes);
        file.close();
    }
    zip.close();
    // Asked after close, because closing writes the archive's directory and can itself fail.
    return zip.getZipError() == 0;
}

// Two models take part: local holds the items being sent, and the inherited model holds the
// connected calculators that make up the class. The sender is built on the second, so an item sent
// here belongs to none of its receivers.
class ClassSending : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        connect("calc-A", QStringLiteral("Ann"));
        connect("calc-B", QStringLiteral("Bob"));
        local.setFolders(folders);
        local.setLocal(true);
        sender.setLink([this] { return &protocol; });
        QObject::connect(&sender, &CClassSender::progressStep, [this](int) { ++steps; });
        // Text and display time are joined into one string, so a single comparison covers both:
        // "Done: ..." shown for 10000 ms ends in "/10000".
        QObject::connect(&sender, &CClassSender::statusMessage,
                         [this](const QString &text, int ms) { status << QStringLiteral("%1/%2").arg(text).arg(ms); });
        // Drops what connecting the two calculators sent, so that each test counts from nothing.
        sent();
    }
    void TearDown() override
    {
        // The local model works in the base fixture's folders, so it is emptied before the base
        // takes its own things down.
        local.clear();
        ContentModelTest::TearDown();
    }
    CCalcTreeModelItem *group(TTreeGroup which) { return local.rootItem()->group(which); }

    CCalcTreeModel local;
    CClassSender sender{&model};
    int steps = 0;
    QStringList status;
};

TEST_F(ClassSending, TheRealGroupSendsTwentySevenVariablesToEachCalculator)
{
    // The result counts messages and the steps count variables: 27 variables to 2 calculators give
    // 54 messages but 27 steps.
    EXPECT_EQ(sender.sendToClass(group(GroupReal), -1), 54);
    QStringList names;
    int toA = 0;
    for (const TSentMessage &m : sent()) {
        EXPECT_EQ(m.command, CMD_OBJECT);
        EXPECT_EQ(m.type, 10);
        if (m.id == "calc-A") {
            ++toA;
            names << QString::fromStdU16String(m.name);
        }
    }
    EXPECT_EQ(toA, 27);
    // The order matters as well as the count: A to Z take places 0 to 25 and theta, U+03B8, comes
    // last at 26.
    EXPECT_EQ(names.constFirst(), QStringLiteral("A"));
    EXPECT_EQ(names.at(25), QStringLiteral("Z"));
    EXPECT_EQ(names.constLast(), QString(QChar(0x03B8)));
    EXPECT_EQ(steps, 27) << "one progress step per variable";
    EXPECT_EQ(status, QStringList{QStringLiteral("Done: Real sent to Ann, Bob/10000")});
}

TEST_F(ClassSending, EachKindSendsItsOwnObjects)
{
    {
        // The note is stored while this object lives, and the block ends it before anything is
        // sent.
        TCurrentCalculator current(local.rootItem());
        local.rootItem()->context->storeNote(u"Memo", u"Read page 4");
    }
    CCalcTreeModelItem *memo = group(GroupNotes)->addContentChild(QStringLiteral("Memo"), QString());
    CCalcTreeModelItem *m7 = CCalcTreeModel::findChildByName(group(GroupMatrices), QStringLiteral("M7"));
    CCalcTreeModelItem *l1 = group(GroupList)->addChild(QStringLiteral("L1"), KindListVar, QString());
    // Each summary entry gives command, object type and name, once for each calculator: list 4
    // goes out as "247:3:L4" twice. A list is chosen by the group's item with a list number, so
    // the item of a single list sends nothing, and -1 stands where no list is meant.
    const struct {
        const char *what;
        CCalcTreeModelItem *item;
        int listNumber;
        QStringList summary;
    } cases[] = {
        {"list 4", group(GroupList), 4, {"247:3:L4", "247:3:L4"}},
        {"a note", memo, -1, {"247:5:Memo", "247:5:Memo"}},
        {"matrix M7", m7, -1, {"247:4:M7", "247:4:M7"}},
        {"a single list", l1, -1, {}},
    };
    for (const auto &c : cases) {
        status.clear();
        steps = 0;
        sender.sendToClass(c.item, c.listNumber);
        EXPECT_EQ(sentSummary(), c.summary) << c.what;
        // Unlike the Real group, these sends make one step for each message: a note to two
        // calculators is 2 messages and 2 steps.
        EXPECT_EQ(steps, int(c.summary.size())) << c.what;
        EXPECT_EQ(status.size(), c.summary.isEmpty() ? 0 : 1) << c.what << ": Done only after sending";
    }
    // Ten lists to two calculators make the 20 messages. As 0 means every list here, L0 alone
    // can't be asked for this way and needs sendOneListToClass, where 0 is simply the list's
    // number.
    sender.sendToClass(group(GroupList), 0);
    EXPECT_EQ(sentSummary().size(), 20) << "0 sends every list";
    sender.sendOneListToClass(group(GroupList), 0);
    EXPECT_EQ(sentSummary(), (QStringList{"247:3:L0", "247:3:L0"})) << "a list file sends only its list";
}

TEST_F(ClassSending, TheMatrixIsReadFromItsFileFirst)
{
    // M3 in the local calculator's file only, as a conversion leaves it.
    {
        TCurrentCalculator current(local.rootItem());
        TVexaObj **slot = g_system->MatrixVarSlot(3);
        ASSERT_NE(slot, nullptr);
        // The save goes through the global g_system, so it has to happen while current is alive.
        g_system->SaveMatrixVar(3);
    }
    CCalcTreeModelItem *m3 = CCalcTreeModel::findChildByName(group(GroupMatrices), QStringLiteral("M3"));
    // One message for each of the two calculators. The check below that data is not empty shows
    // that the matrix itself was loaded, not just its name sent.
    EXPECT_EQ(sender.sendToClass(m3, -1), 2);
    for (const TSentMessage &m : sent())
        EXPECT_FALSE(m.data.empty()) << "the flat matrix";
}

TEST_F(ClassSending, AnEmptyClassSendsNothingAndDoesNotWait)
{
    model.removeCalculator("calc-A");
    model.removeCalculator("calc-B");
    // Drops whatever removing the calculators sent, so the empty check below concerns the send
    // alone.
    sent();
    EXPECT_EQ(sender.sendToClass(group(GroupReal), -1), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(status, QStringList{QStringLiteral("Real was not sent: no calculator of the class is connected/0")})
        << "it says why nothing went";
}

// --- Two simulated calculators ---

// Logs the command and the object type byte of each message.
void LogCommandAndObjectType()
{
    std::uint8_t head[16] = {};
    // The message has to be looked at before processSimulatedCommand handles it. The object type
    // is byte 6, so a message shorter than 7 bytes is not logged, but it is still processed.
    const ssize_t n = peekSimulatedCommand(head, sizeof head);
    if (n >= 7)
        logSimulatedLine(std::to_string(head[0]) + ":" + std::to_string(head[6]));
    processSimulatedCommand();
}

int loggedType(const QString &log, int type)
{
    // The pattern has to match the form LogCommandAndObjectType writes, command and type with a
    // colon between.
    return int(readSimulatedLog(log).count(QStringLiteral("%1:%2").arg(CMD_OBJECT).arg(type)));
}

// The same sending with the real window and link layer. The entries of logs, servers and children
// share one index, so logs[0] belongs to the calculator started first; which row of the tree that
// becomes is not fixed.
class ClassOfTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are written before the window is constructed. The tests compare message texts,
        // so the language is fixed as well.
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        for (const char *socket : {"vexa89", "vexa89_1"}) {
            const QString root = store.dir.path() + QLatin1Char('/') + QLatin1String(socket);
            QDir().mkpath(root);
            logs << root + QStringLiteral(".log");
            servers.push_back(std::make_unique<Socket_server>(
                (sockets + QLatin1Char('/') + QLatin1String(socket)).toStdString()));
            const pid_t pid = startSimulatedCalculator(*servers.back(), root.toStdString(),
                                                       logs.constLast().toStdString(), LogCommandAndObjectType);
            // Only a real process id may reach children: TearDown runs even after a failed SetUp,
            // and kill with -1 would signal every process it is permitted to.
            ASSERT_GT(pid, 0);
            children.push_back(pid);
        }
        app = std::make_unique<CLindekApp>();
        // The empty scripted transport and Hotplug::none keep USB devices of the test machine out,
        // so the two sockets are the only source of calculators. The options have to be in place
        // before init.
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        app->init();
        app->show();
        CCalcTreeModel *model = app->contentModel();
        // A row can be there before its calculator's information has arrived, so both are waited
        // for. The early return on the row count also keeps model->item from being asked for a row
        // that does not exist.
        ASSERT_TRUE(pumpUntil([&] {
            if (model->rowCount() != 2)
                return false;
            for (int row = 0; row < 2; ++row)
                if (!static_cast<CCalcTreeModelItem *>(model->item(row))->infoReceived)
                    return false;
            return true;
        }));
        // Connected only after both calculators are ready, so status holds nothing from the time
        // of connecting.
        QObject::connect(app->classSender(), &CClassSender::statusMessage,
                         [this](const QString &text, int ms) { status << QStringLiteral("%1/%2").arg(text).arg(ms); });
    }
    void TearDown() override
    {
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            // Waiting after the kill collects the ended child, so no dead process entries pile up
            // over the test run.
            waitpid(pid, nullptr, 0);
        }
        app.reset();
        setDesktopLanguageIndex(-1);
    }
    bool bothGot(int type, int count)
    {
        // At least, not exactly: an extra message arriving between two polls would otherwise make
        // the wait miss its moment. The exact counts are checked afterwards.
        return loggedType(logs[0], type) >= count && loggedType(logs[1], type) >= count;
    }

    PrivateSettings store;
    QStringList logs;
    std::vector<std::unique_ptr<Socket_server>> servers;
    std::vector<pid_t> children;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    QStringList status;
};

TEST_F(ClassOfTwo, TheRealGroupReachesBothCalculators)
{
    CCalcTreeModelItem *reals = app->localModel()->rootItem()->group(GroupReal);
    std::vector<int> steps;
    QObject::connect(app->progressBar(), &QProgressBar::valueChanged, [&](int value) { steps.push_back(value); });
    EXPECT_EQ(app->classSender()->sendToClass(reals, -1), 54);
    EXPECT_EQ(app->progressBar()->maximum(), 27);
    // QProgressBar emits valueChanged only when the value differs from the last, so 27 signals
    // mean that the bar really moved 27 times.
    EXPECT_EQ(steps.size(), 27u);
    EXPECT_FALSE(app->progressBar()->isVisible());
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status.constFirst().startsWith(QStringLiteral("Done: Real sent to ")) &&
                status.constFirst().endsWith(QStringLiteral("/10000")))
        << status.constFirst().toStdString();
    EXPECT_TRUE(app->statusBar()->currentMessage().startsWith(QStringLiteral("Done: Real sent to ")));
    EXPECT_TRUE(pumpUntil([&] { return bothGot(10, 27); }));
    // Pumps for 300 ms after the expected number has arrived, so that a variable sent twice would
    // show up in the exact counts below.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(loggedType(logs[0], 10), 27);
    EXPECT_EQ(loggedType(logs[1], 10), 27);
}

TEST_F(ClassOfTwo, TheBrowserSendsFilesAndSafeArchivesOnly)
{
    const QString content = app->folders().content;
    CFileBrowserView *browser = app->fileBrowser();
    const QString note = content + QStringLiteral("/Homework.vexanote");
    writeFile(note, utf16(QStringLiteral("Exercises 1-4")));
    // One acceptable entry and one that leads out of the folder: the archive is refused as a
    // whole, so Safe.vexanote must not be sent either.
    ASSERT_TRUE(writeZipOfFiles(content + QStringLiteral("/unsafe.zip"),
                         {{QStringLiteral("Safe.vexanote"), utf16(QStringLiteral("safe"))},
                          {QStringLiteral("../Escape.vexanote"), utf16(QStringLiteral("escape"))}}));
    ASSERT_TRUE(writeZipOfFiles(content + QStringLiteral("/bundle.zip"),
                         {{QStringLiteral("Bundled.vexaprgm"), utf16(QStringLiteral("EXPORT B() BEGIN END;"))}}));

    browser->setCurrentIndex(browser->fileModel()->index(note));
    browser->onFileBrowserSendClass();
    EXPECT_TRUE(pumpUntil([&] { return bothGot(5, 1); }));

    // Forgets the note's "Done", so that an empty status below means that the archive sent
    // nothing.
    status.clear();
    browser->setCurrentIndex(browser->fileModel()->index(content + QStringLiteral("/unsafe.zip")));
    browser->onFileBrowserSendClass();
    // An archive is unpacked on a worker, so the call above returns before the outcome is known.
    ASSERT_TRUE(pumpUntil([&] { return !browser->zipSendRunning(); }));
    EXPECT_TRUE(status.isEmpty()) << "nothing of it was sent";
    EXPECT_EQ(app->statusBar()->currentMessage(),
              QStringLiteral("unsafe.zip: an entry's name leaves the archive's folder"));
    // The job unpacks into a folder of its own inside temp, so "../Escape.vexanote" would land in
    // temp itself, which is where this looks.
    EXPECT_FALSE(QFile::exists(app->folders().temp + QStringLiteral("/Escape.vexanote")));
    EXPECT_EQ(QDir(app->folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "the unpacking folder is gone";

    browser->setCurrentIndex(browser->fileModel()->index(content + QStringLiteral("/bundle.zip")));
    browser->onFileBrowserSendClass();
    ASSERT_TRUE(pumpUntil([&] { return !browser->zipSendRunning(); }));
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status.constFirst().startsWith(QStringLiteral("Done: Bundled sent to ")))
        << status.constFirst().toStdString();
    EXPECT_TRUE(pumpUntil([&] { return bothGot(6, 1); }));
    pumpUntil([] { return false; }, 300);
    // Had Safe.vexanote been sent, the log would hold two objects of type 5, Homework and Safe.
    EXPECT_EQ(loggedType(logs[0], 5), 1) << "only the plain note; the unsafe archive sent nothing";
    EXPECT_EQ(QDir(app->folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
