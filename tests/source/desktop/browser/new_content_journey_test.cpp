// The New button after a right-click on a file of the content browser, with
// a simulated calculator in the class: the new program lands in the folder
// that shows the file, its editor opens on it, and it reaches the
// calculator as written; a new exam configuration lands in Exam Modes. With
// nothing selected, the New button's content lands in the Content folder.
#include "source/desktop/browser/content_browser.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

class NewContentJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        student = startCalculator(QStringLiteral("Ann"), false);
        startDesktop();
        g_mainWindow = app.get();
        ASSERT_NE(listed(QStringLiteral("Ann")), nullptr);
        browser = app->fileBrowser();
        browser->setNameAsker([this](const QString &, QString *name) {
            if (typed.isEmpty())
                return false;
            *name = typed.takeFirst();
            return true;
        });
    }
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Right-clicks the entry where the view shows it and, in its menu,
    // chooses the item the texts lead to (New, then Exam Mode, ...); with
    // no texts lets the menu go, as a user changing their mind.
    void rightClick(const QString &path, const QStringList &choice = {})
    {
        const QModelIndex parent = browser->fileModel()->index(QFileInfo(path).absolutePath());
        browser->expand(parent);
        QModelIndex index;
        ASSERT_TRUE(pumpUntil([&] {
            index = browser->fileModel()->index(path);
            return index.isValid() && !browser->visualRect(index).isEmpty();
        }));
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&user, choice] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            user.stop();
            QAction *chosen = nullptr;
            for (const QString &text : choice) {
                chosen = nullptr;
                for (QAction *action : menu ? menu->actions() : QList<QAction *>())
                    if (action->text() == text)
                        chosen = action;
                menu = chosen ? chosen->menu() : nullptr;
            }
            QApplication::activePopupWidget()->close();
            if (chosen)
                chosen->trigger();
        });
        user.start(5);
        const QPoint at = browser->visualRect(index).center();
        QTest::mouseClick(browser->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, browser->viewport()->mapToGlobal(at));
        QApplication::sendEvent(browser->viewport(), &event);
        EXPECT_FALSE(user.isActive()) << "no menu opened";
        EXPECT_EQ(browser->entryAt(browser->currentIndex()).absoluteFilePath(), path);
    }
    // The New button's item of that text.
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
    CCalcTreeModelItem *localItem(TTreeGroup group, const QString &name) const
    {
        return CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(group), name);
    }

    int student = -1;
    CFileBrowserView *browser = nullptr;
    QStringList typed;
};

TEST_F(NewContentJourney, NewAfterARightClickOnAFileMakesItInTheFolderThatShowsTheFile)
{
    const QString geometry = app->folders().content + QStringLiteral("/Geometry");
    QDir().mkpath(geometry);
    const QString area = geometry + QStringLiteral("/AREA.vexaprgm");
    writeFile(area, utf16(QStringLiteral("EXPORT AREA(r) BEGIN RETURN 3.14159*r^2; END;")));
    const TFileBytes before = folderBytes(geometry);
    rightClick(area);

    BoxAnswerer boxes;
    typed = {QStringLiteral("NP1")};
    newFromToolBar(QStringLiteral("Program"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QString made = geometry + QStringLiteral("/NP1.vexaprgm");
    ASSERT_TRUE(QFileInfo(made).isFile()) << names(QDir(geometry).entryList(QDir::Files));
    EXPECT_EQ(differingFiles(before, folderBytes(geometry)), "") << "the right-clicked file is left alone";
    CCalcTreeModelItem *program = localItem(GroupPrograms, QStringLiteral("NP1"));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->windowOpen) << "its editor opens";
    EXPECT_EQ(CFileBrowserView::sourceFileOf(program), made);

    // The new file goes to the class as any other, and arrives as written.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(made).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(made));
    browser->sendAction()->trigger();
    const QString received = calculators[std::size_t(student)].folder + QStringLiteral("/NP1.vexaprgm");
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(received); })) << "the calculator got no NP1";
    // The calculator may still be writing the program when its file appears.
    const QByteArray sent = folderBytes(geometry).value(QStringLiteral("NP1.vexaprgm"));
    const auto arrived = [&] { return folderBytes(calculators[std::size_t(student)].folder).value(QStringLiteral("NP1.vexaprgm")); };
    pumpUntil([&] { return arrived() == sent; });
    EXPECT_EQ(arrived(), sent);
}

TEST_F(NewContentJourney, AnExamConfigurationMadeWithNewGoesIntoExamModesUnlessAFoldersMenuPlacesIt)
{
    const QString geometry = app->folders().content + QStringLiteral("/Geometry");
    QDir().mkpath(geometry);
    const QString area = geometry + QStringLiteral("/AREA.vexaprgm");
    writeFile(area, utf16(QStringLiteral("EXPORT AREA(r) BEGIN RETURN 3.14159*r^2; END;")));
    BoxAnswerer boxes;
    const struct {
        const char *name;
        const char *rightClicked; // below the Content folder; "" for none
        QStringList menuChoice;   // empty: the New button after the menu
        QString folder;
    } cases[] = {
        {"Final", "Geometry/AREA.vexaprgm", {}, app->folders().examModes},
        {"Quiz", "", {}, app->folders().examModes},
        {"Unit 4", "Geometry", {QStringLiteral("New"), QStringLiteral("Exam Mode")}, geometry},
    };
    for (const auto &c : cases) {
        typed = {QString::fromLatin1(c.name)};
        if (*c.rightClicked)
            rightClick(app->folders().content + QLatin1Char('/') + QLatin1String(c.rightClicked), c.menuChoice);
        if (c.menuChoice.isEmpty())
            newFromToolBar(QStringLiteral("Exam Mode"));
        const QString file = c.folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".vexaexammode");
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_NE(localItem(GroupExamModes, QLatin1String(c.name)), nullptr) << c.name;
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QDir(geometry).entryList(QDir::Files),
              (QStringList{QStringLiteral("AREA.vexaprgm"), QStringLiteral("Unit 4.vexaexammode")}));
    EXPECT_TRUE(QDir(app->folders().content).entryList(QStringList{QStringLiteral("*.vexaexammode")}).isEmpty());
}

TEST_F(NewContentJourney, WithNothingSelectedTheNewButtonMakesContentInTheContentFolderItself)
{
    const QString content = app->folders().content;
    const QString geometry = content + QStringLiteral("/Geometry");
    QDir().mkpath(geometry);
    // The browser lists its folders; the view makes its first row current
    // when it takes the focus, without selecting it.
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->rowCount(browser->rootIndex()) >= 2; }));
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(browser, &focus);
    ASSERT_TRUE(browser->currentIndex().isValid());
    ASSERT_FALSE(browser->selectionModel()->isSelected(browser->currentIndex()));

    BoxAnswerer boxes;
    const struct {
        const char *selected; // below the Content folder; "" for nothing
        const char *item;     // the New button's item
        const char *name;
        TTreeGroup group;
        const char *suffix; // "" for content written only when saved
        QString folder;
    } cases[] = {
        {"", "Program", "DESKP", GroupPrograms, ".vexaprgm", content},
        {"", "Notes", "DESKN", GroupNotes, ".vexanote", content},
        {"", "Poll", "DESKQ", GroupPoll, "", content},
        {"Geometry", "Program", "GEOP", GroupPrograms, ".vexaprgm", geometry},
    };
    for (const auto &c : cases) {
        browser->clearSelection();
        if (*c.selected) {
            const QModelIndex index = browser->fileModel()->index(content + QLatin1Char('/') + QLatin1String(c.selected));
            ASSERT_TRUE(index.isValid()) << c.selected;
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, browser->visualRect(index).center());
            ASSERT_TRUE(browser->selectionModel()->isSelected(index)) << c.selected;
        }
        typed = {QString::fromLatin1(c.name)};
        newFromToolBar(QString::fromLatin1(c.item));
        CCalcTreeModelItem *item = localItem(c.group, QString::fromLatin1(c.name));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->originFolder, c.folder) << c.name;
        if (*c.suffix) {
            const QString file = c.folder + QLatin1Char('/') + QLatin1String(c.name) + QLatin1String(c.suffix);
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        }
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    EXPECT_EQ(QDir(app->folders().examModes).entryList(QDir::Files), QStringList()) << "nothing went into Exam Modes";
}

} // namespace
