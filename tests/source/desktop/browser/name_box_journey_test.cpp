// The name box of the New button's items, as a user types into it, with a
// simulated calculator in the class: the box says what it asks for, a name
// that cannot be used as typed keeps it open with the reason and makes
// nothing, and a name taken in the folder is numbered only after the box
// said so; the program made under that name reaches the calculator as
// written. Pictures of the box go to the folder LINKDESK_SCREENSHOTS names.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/dialogs/name_box.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// Types each name into the name box that is open, as keys, and presses
// Enter; a box still open after Enter types the next name. What the box
// showed is kept per name; Escape once the names have run out.
class NameBoxUser : public QObject {
public:
    explicit NameBoxUser(QStringList names, QString shot = QString()) : names(std::move(names)), shot(std::move(shot))
    {
        connect(&timer, &QTimer::timeout, this, [this] { step(); });
        timer.start(5);
    }
    void step()
    {
        auto *box = qobject_cast<NameRenameBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (title.isEmpty()) {
            title = box->windowTitle();
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->isVisible() && label->buddy())
                    labels << label->text();
        }
        if (names.isEmpty()) {
            box->reject();
            return;
        }
        auto *edit = box->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, names.takeFirst());
        QStringList said;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->isVisible() && !labels.contains(label->text()))
                said << label->text();
        notes << said.join(QLatin1Char('|'));
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (!folder.isEmpty() && !shot.isEmpty())
            box->grab().save(QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(folder), shot).arg(notes.size()));
        QTest::keyClick(edit, Qt::Key_Return);
        stayedOpen << (QApplication::activeModalWidget() == box);
    }
    QStringList names;
    QString shot;
    QString title;
    QStringList labels;
    QStringList notes;
    QList<bool> stayedOpen;
    QTimer timer;
};

class NameBoxJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        student = startCalculator(QStringLiteral("Ann"), false);
        startDesktop();
        g_mainWindow = app.get();
        ASSERT_NE(listed(QStringLiteral("Ann")), nullptr);
        browser = app->fileBrowser();
    }
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    void newFromToolBar(const QString &text)
    {
        auto *button = app->findChild<QToolButton *>(QStringLiteral("newButton"));
        ASSERT_NE(button, nullptr);
        for (QAction *action : button->menu()->actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no New item " << text.toStdString();
    }

    int student = -1;
    CFileBrowserView *browser = nullptr;
};

TEST_F(NameBoxJourney, ANameThatCannotBeUsedAsTypedIsRefusedOrTheBoxSaysWhatItWillBe)
{
    const QString content = app->folders().content;
    writeFile(content + QStringLiteral("/HELLO.vexaprgm"), utf16(QStringLiteral("EXPORT HELLO() BEGIN END;")));
    const TFileBytes before = folderBytes(content);
    const QString dotRefusal = QStringLiteral(
        "cannot be used: a name holds no dot, since content is named up to its first dot.");
    const struct {
        const char *typed;
        const char *note;  // what the box says under the name; "" for nothing
        bool refused;      // the box stays open
    } cases[] = {
        {"v1.2", "\"v1.2\" ", true},
        {"My Note.txt", "\"My Note.txt\" ", true},
        {"a/b", "\"a/b\" cannot be used: a name holds no \"/\", \"\\\" or control character.", true},
        {"HELLO",
         "HELLO.vexaprgm exists here: this one will be HELLO 2.vexaprgm. Its program begins EXPORT HELLO_2().",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        BoxAnswerer boxes;
        NameBoxUser user({QString::fromUtf8(c.typed)}, c.refused ? QString() : QStringLiteral("name_box"));
        newFromToolBar(QStringLiteral("Program"));
        EXPECT_EQ(user.title, QStringLiteral("Enter new name"));
        EXPECT_EQ(user.labels, QStringList{QStringLiteral("Enter new name:")}) << "the box says what it asks for";
        ASSERT_EQ(user.notes.size(), 1);
        if (c.refused) {
            EXPECT_TRUE(user.notes[0].startsWith(QString::fromUtf8(c.note))) << user.notes[0].toStdString();
            if (QString::fromUtf8(c.typed).contains(QLatin1Char('.'))) {
                EXPECT_TRUE(user.notes[0].endsWith(dotRefusal)) << user.notes[0].toStdString();
            }
            EXPECT_EQ(user.stayedOpen, QList<bool>{true}) << "the box stays with the reason";
            EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
            EXPECT_EQ(names(folderBytes(content).keys()), names(before.keys())) << "nothing is made";
        } else {
            EXPECT_EQ(user.notes[0], QString::fromUtf8(c.note));
            EXPECT_EQ(user.stayedOpen, QList<bool>{false});
        }
    }

    // The program was made under the name the box said, and HELLO stays.
    const QString made = content + QStringLiteral("/HELLO 2.vexaprgm");
    ASSERT_TRUE(QFileInfo(made).isFile()) << names(QDir(content).entryList(QDir::Files));
    EXPECT_EQ(differingFiles(before, folderBytes(content)), "") << "HELLO.vexaprgm is left alone";

    // It goes to the class as any other, and arrives as written.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(made).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(made));
    browser->sendAction()->trigger();
    const QString calculatorFolder = calculators[std::size_t(student)].folder;
    const QByteArray sent = folderBytes(content).value(QStringLiteral("HELLO 2.vexaprgm"));
    const auto arrived = [&] { return folderBytes(calculatorFolder).value(QStringLiteral("HELLO 2.vexaprgm")); };
    pumpUntil([&] { return arrived() == sent; });
    EXPECT_EQ(arrived(), sent);
}

} // namespace
