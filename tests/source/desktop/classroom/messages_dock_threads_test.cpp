// The messages dock with three simulated calculators over the emulator
// sockets, each running its firmware in a child process of its own: "Send
// to class" reaches every calculator once, also with an empty text, while
// the progress bar counts them; a calculator's chat text comes back into
// the dock as plain text. Saves a picture of the window with the dock
// (LINKDESK_DOCK_SCREENSHOT names the file).
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include "Tamsk/link/link_senders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

// Three calculators take longer to arrive than one.
constexpr int WaitMs = kAmpleWaitMs;

// Whether the child answers the first chat text with one of its own.
bool g_answersChat = false;

// Logs the first byte of every command the child is sent.
void LogCommandAndAnswerChat()
{
    std::uint8_t command = 0;
    const bool peeked = peekSimulatedCommand(&command, 1) == 1;
    if (peeked)
        logSimulatedLine(std::to_string(command));
    processSimulatedCommand();
    if (peeked && command == 242 && g_answersChat) {
        g_answersChat = false;
        LinkSendChat(u"<img src=x>");
    }
}

// Runs a calculator of that name in a child process until it is killed.
pid_t startCalculator(Socket_server &server, const std::string &root, const std::u16string &name,
                      const std::string &log, bool answersChat)
{
    return startSimulatedCalculator(server, root, log, LogCommandAndAnswerChat, [&](CSimulatedCalculator &calculator) {
        g_answersChat = answersChat;
        calculator.Context().select();
        char16_t *calcName = calculator.System().calcName;
        std::fill(calcName, calcName + std::size(calculator.System().calcName), u'\0');
        std::copy(name.begin(), name.end(), calcName);
        calculator.Context().detach();
    });
}

int chatsLogged(const QString &path)
{
    return int(readSimulatedLog(path).count(QStringLiteral("242")));
}

// Kills the children whatever the test's outcome.
struct Children {
    std::vector<pid_t> pids;
    void killAll()
    {
        for (pid_t pid : pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pids.clear();
    }
    ~Children() { killAll(); }
};

TEST(MessagesDockWithCalculators, SendToClassReachesEachCalculatorOnceAndChatComesBackAsText)
{
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), store.work());
    store.set(QStringLiteral("Language"), 1);
    const QString sockets = store.dir.path() + QStringLiteral("/sockets");
    QDir().mkpath(sockets);
    struct Calc {
        std::u16string name;
        const char *socket;
        bool answers;
        QString log;
    } calcs[] = {{u"<b>A", "vexa89", true, {}}, {u"Bea", "vexa89_1", false, {}}, {u"Cy", "vexa89_2", false, {}}};
    std::vector<std::unique_ptr<Socket_server>> servers;
    Children children;
    for (Calc &c : calcs) {
        const QString root = store.dir.path() + QStringLiteral("/") + QString::fromLatin1(c.socket);
        QDir().mkpath(root);
        c.log = root + QStringLiteral(".log");
        servers.push_back(std::make_unique<Socket_server>((sockets + QStringLiteral("/") +
                                                           QString::fromLatin1(c.socket)).toStdString()));
        const pid_t pid = startCalculator(*servers.back(), root.toStdString(), c.name, c.log.toStdString(),
                                          c.answers);
        ASSERT_GT(pid, 0);
        children.pids.push_back(pid);
    }

    Scripted_transport noUsb;
    auto app = std::make_unique<CLindekApp>();
    app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    app->init();
    app->resize(1100, 640);
    app->show();
    CCalcTreeModel *model = app->contentModel();
    CMessagesDockWidget *dock = app->messagesDock();
    EXPECT_FALSE(dock->sendButton()->isEnabled());

    ASSERT_TRUE(pumpUntil([&] {
        if (model->rowCount() != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (!static_cast<CCalcTreeModelItem *>(model->item(row))->infoReceived)
                return false;
        return true;
    }, WaitMs)) << "three calculators arrive and name themselves";
    EXPECT_TRUE(dock->sendButton()->isEnabled());
    dock->show();

    std::vector<int> steps;
    QObject::connect(app->progressBar(), &QProgressBar::valueChanged, [&](int value) { steps.push_back(value); });
    dock->inputLine()->setText(QStringLiteral("Open page 12"));
    dock->sendButton()->click();
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(app->progressBar()->isVisible());
    EXPECT_TRUE(dock->inputLine()->text().isEmpty());
    EXPECT_TRUE(pumpUntil([&] {
        return std::all_of(std::begin(calcs), std::end(calcs), [](const Calc &c) { return chatsLogged(c.log) >= 1; });
    }, WaitMs)) << "every calculator gets the text";

    // The first calculator answers; its name and text are shown, not run.
    // Its name as the tree shows it.
    QString answerer;
    for (int row = 0; row < 3; ++row) {
        const QString text = model->item(row)->text();
        if (text != QStringLiteral("Bea") && text != QStringLiteral("Cy"))
            answerer = text;
    }
    ASSERT_FALSE(answerer.isEmpty());
    const QString answer = answerer + QStringLiteral(": <img src=x>");
    EXPECT_TRUE(pumpUntil([&] { return dock->messageList()->toPlainText().contains(answer); }))
        << dock->messageList()->toPlainText().toStdString();
    EXPECT_FALSE(dock->messageList()->toHtml().contains(QStringLiteral("<img")));

    // An empty text is not sent: no calculator gets a chat, and the dock
    // shows no empty line.
    steps.clear();
    dock->sendButton()->click();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Nothing was sent: type a message first"));
    pumpUntil([] { return false; }, 400);
    for (const Calc &c : calcs)
        EXPECT_EQ(chatsLogged(c.log), 1) << "one chat per send: " << c.socket;
    const QStringList lines = dock->messageList()->toPlainText().split(QLatin1Char('\n'));
    QStringList trimmed;
    for (const QString &line : lines)
        trimmed << line.trimmed();
    // The teacher's line says to whom it went, in the tree's order.
    EXPECT_EQ(trimmed, (QStringList{QStringLiteral("> to %1, Bea, Cy: Open page 12").arg(answerer), answer}));

    dock->inputLine()->setText(QStringLiteral("Pens down, please"));
    pumpUntil([] { return false; }, 300);
    const QByteArray shot = qgetenv("LINKDESK_DOCK_SCREENSHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(shot)));
    }

    // The calculators go, and their sockets with them (a socket still
    // listening would be found again): nothing left to send to.
    servers.clear();
    children.killAll();
    EXPECT_TRUE(pumpUntil([&] { return model->rowCount() == 0; }));
    EXPECT_FALSE(dock->sendButton()->isEnabled());
    app.reset();
    setDesktopLanguageIndex(-1);
}

} // namespace
