// The messages dock: its send button follows the connected calculators,
// names and texts are shown as they are (never as markup), Return sends
// like the button, sending to the class counts the calculators on the
// progress bar, and a chat text from a calculator shows the dock.
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The shown messages, one per line, without the markup.
QStringList shownLines(const CMessagesDockWidget &dock)
{
    QStringList out;
    // A QTextDocument keeps each paragraph in a block of its own, and text() gives its characters
    // without any formatting. A name such as "<b>A" therefore comes out whole only if the dock
    // inserted it as plain characters and not as markup.
    for (QTextBlock block = dock.messageList()->document()->begin(); block.isValid(); block = block.next())
        out << block.text().trimmed();
    return out;
}

// The bold part of the last message.
QString boldPartOfLast(const CMessagesDockWidget &dock)
{
    QString bold;
    const QTextBlock block = dock.messageList()->document()->lastBlock();
    // Iterating a block yields fragments, which are runs of characters sharing one format. The
    // bold runs are joined, so the result is the same however the text is split.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold)
            bold += it.fragment().text();
    return bold;
}

TEST(MessagesDock, TheSendButtonFollowsTheCountAndCarriesTheTargetSuffix)
{
    desktopApplication();
    // The language is chosen before the dock is built because the button's text is compared word
    // for word below.
    setDesktopLanguageIndex(1);
    CMessagesDockWidget dock(QStringLiteral("Messages"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Messages"));
    EXPECT_FALSE(dock.sendButton()->isEnabled()) << "no calculator yet";
    EXPECT_EQ(dock.sendButton()->text(), QStringLiteral("Send to class"));
    // Starting from the disabled button, each entry flips the state, so a call that did nothing
    // would fail its row. A negative count disables the button just as zero does.
    const std::pair<int, bool> counts[] = {{1, true}, {0, false}, {3, true}, {-1, false}};
    for (const auto &[count, enabled] : counts) {
        dock.setSendEnabled(count);
        EXPECT_EQ(dock.sendButton()->isEnabled(), enabled) << count;
    }
    dock.setTargetText(QStringLiteral(" (2)"));
    EXPECT_EQ(dock.sendButton()->text(), QStringLiteral("Send to class (2)"));
    // Retranslating sets the button's text anew, and the suffix given earlier has to survive that.
    dock.retranslate();
    EXPECT_EQ(dock.sendButton()->text(), QStringLiteral("Send to class (2)"));
    // The language index is global to the process and outlives the dock, so it is put back for the
    // tests that follow.
    setDesktopLanguageIndex(-1);
}

TEST(MessagesDock, NamesAndTextsAreShownAsTheyAreWithTheNameInBold)
{
    desktopApplication();
    struct Case {
        // The last two fields are what is expected: the whole line as displayed, and the part of
        // it in bold, which is the name without the colon. An empty sender is shown as ">".
        QString sender, text, line, bold;
    } cases[] = {
        {QStringLiteral("<b>A"), QStringLiteral("<img src=x>"), QStringLiteral("<b>A: <img src=x>"),
         QStringLiteral("<b>A")},
        {QString(), QStringLiteral("hello"), QStringLiteral(">: hello"), QStringLiteral(">")},
        {QStringLiteral("A&B"), QStringLiteral("&lt;i&gt; \"q\""), QStringLiteral("A&B: &lt;i&gt; \"q\""),
         QStringLiteral("A&B")},
        {QStringLiteral("%2"), QStringLiteral("%1"), QStringLiteral("%2: %1"), QStringLiteral("%2")},
    };
    CMessagesDockWidget dock(QStringLiteral("Messages"));
    QStringList lines;
    // The "%2" and "%1" row catches placeholders filled one after another: with a pattern "%1:
    // %2", putting in the sender "%2" first would let the text replace it as well, giving "%1:
    // %1".
    for (const Case &c : cases) {
        dock.appendMessage(c.sender, c.text);
        lines << c.line;
        EXPECT_EQ(boldPartOfLast(dock), c.bold) << c.line.toStdString();
    }
    EXPECT_EQ(shownLines(dock), lines) << "one paragraph per message";
    // toHtml() writes a literal "<" as "&lt;", so "<img" could appear here only if the text had
    // been taken as an image element.
    EXPECT_FALSE(dock.messageList()->toHtml().contains(QStringLiteral("<img")));
}

TEST(MessagesDock, ReturnSendsLikeTheButtonAnEmptyTextIsNotSent)
{
    desktopApplication();
    CMessagesDockWidget dock(QStringLiteral("Messages"));
    dock.inputLine()->setText(QStringLiteral("hi"));
    // Return works here although no calculator count was ever set, so the button is still
    // disabled.
    QTest::keyClick(dock.inputLine(), Qt::Key_Return);
    EXPECT_EQ(shownLines(dock), QStringList{QStringLiteral(">: hi")});
    EXPECT_TRUE(dock.inputLine()->text().isEmpty());
    // click() does nothing on a disabled button, so without this the loop would pass without
    // trying the button.
    dock.setSendEnabled(1);
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        dock.inputLine()->setText(blank);
        dock.sendButton()->click();
        QTest::keyClick(dock.inputLine(), Qt::Key_Return);
    }
    EXPECT_EQ(shownLines(dock), QStringList{QStringLiteral(">: hi")}) << "no empty message (\">:\") is shown";
}

// The dock in the main window, with device events posted as the device
// layer posts them.
class MessagesDockInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
        app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions(
            {&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
        // The transport and the private socket folder are set before init(), so that the window
        // starts with no calculators but those the tests post.
        app->init();
        dock = app->messagesDock();
    }
    void TearDown() override
    {
        // The window goes first: it was given a pointer to noUsb, and dock points into it.
        app.reset();
        setDesktopLanguageIndex(-1);
    }
    void post(int code, const std::string &id, std::uint64_t param)
    {
        app->receive(code, id, param);
        // Delivers the events waiting for the window before returning, so a test can check the
        // outcome on its next line without running an event loop.
        QCoreApplication::sendPostedEvents(app.get());
    }
    void arrive(const std::string &id)
    {
        post(MSG_DEVICE_ARRIVED, id, make_ref<Device_arrived>(16, 0, 0, nullptr).into_param());
    }
    // A chat message as a calculator sends it: UTF-16LE text and its zero.
    void chat(const std::string &id, const std::u16string &text)
    {
        // The last header byte is the text's size in bytes with its closing zero: "again" has 5
        // units, so 2 * (5 + 1) = 12. One byte holds at most 255, so the text may have up to 126
        // units.
        Bytes bytes = {242, 1, 0, 0, 0, std::uint8_t(2 * (text.size() + 1))};
        // Each unit goes low byte first.
        for (char16_t unit : text)
            bytes.insert(bytes.end(), {std::uint8_t(unit), std::uint8_t(unit >> 8)});
        bytes.insert(bytes.end(), {0, 0});
        auto d = make_ref<Device_data>(bytes.size());
        d->serialiser().write(bytes.data(), bytes.size());
        // Writing leaves the position at the end; it goes back to the start so that the message is
        // read from its header.
        d->serialiser().reset(0);
        post(MSG_RECEIVED, id, d.into_param());
    }

    PrivateSettings store;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    CMessagesDockWidget *dock = nullptr;
};

TEST_F(MessagesDockInWindow, SendingToTheClassCountsTheCalculatorsOnTheProgressBar)
{
    EXPECT_TRUE(dock->isHidden()) << "until the user shows it";
    EXPECT_FALSE(dock->sendButton()->isEnabled());
    for (const char *id : {"c1", "c2", "c3"})
        arrive(id);
    // The names sort differently from the ids, so the expected "Ada, Ben, Cleo" shows that the
    // order follows the names and not the arrivals.
    app->contentModel()->setCalculatorName("c1", QStringLiteral("Cleo"));
    app->contentModel()->setCalculatorName("c2", QStringLiteral("Ada"));
    app->contentModel()->setCalculatorName("c3", QStringLiteral("Ben"));
    EXPECT_TRUE(dock->sendButton()->isEnabled());

    std::vector<int> steps;
    QObject::connect(app->progressBar(), &QProgressBar::valueChanged, [&](int value) {
        steps.push_back(value);
        // Checked inside the handler because the bar is hidden again once click() returns. The
        // window itself is never shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() asks about the bar relative to the window.
        EXPECT_TRUE(app->progressBar()->isVisibleTo(app.get()));
    });
    dock->inputLine()->setText(QStringLiteral("Page 12"));
    dock->sendButton()->click();
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(app->progressBar()->maximum(), 3);
    EXPECT_FALSE(app->progressBar()->isVisibleTo(app.get()));
    // The teacher's line and the status line say to whom it went.
    EXPECT_EQ(shownLines(*dock), QStringList{QStringLiteral("> to Ada, Ben, Cleo: Page 12")});
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Message sent to Ada, Ben, Cleo"));
    EXPECT_TRUE(dock->inputLine()->text().isEmpty());

    // The button follows the calculators; a dongle's departure changes nothing.
    post(MSG_DEVICE_DEPARTED, "c1", 0);
    post(MSG_DEVICE_DEPARTED, "c2", 0);
    EXPECT_TRUE(dock->sendButton()->isEnabled());
    post(MSG_DEVICE_DEPARTED, "c3", 0);
    EXPECT_FALSE(dock->sendButton()->isEnabled());
}

TEST_F(MessagesDockInWindow, AChatFromAKnownCalculatorShowsTheDockWithItsName)
{
    arrive("c");
    app->contentModel()->setCalculatorName("c", QStringLiteral("A&B"));
    chat("c", u"<img src=x>");
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(shownLines(*dock), QStringList{QStringLiteral("A&B: <img src=x>")});

    // While its content loads the name carries a mark the dock leaves off.
    app->contentModel()->findCalculator("c")->setBusy(true);
    chat("c", u"again");
    // Unknown senders and help requests (empty texts) add nothing.
    chat("stranger", u"hello");
    // This message still carries its closing zero, so its size byte is 2 and not 0.
    chat("c", u"");
    EXPECT_EQ(shownLines(*dock), (QStringList{QStringLiteral("A&B: <img src=x>"), QStringLiteral("A&B: again")}));
}

} // namespace
