// The content window base: the "*" of unsaved edits, the Yes / No / Cancel
// question on closing, the local calculator's items going with their
// windows, and windows moved back into view.
#include "source/desktop/editors/content_window.h"
#include "tests/source/desktop/content_operations_support.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

// Counts what the base asks of a derived window.
class CountingWindow : public CCalcWindow {
public:
    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override
    {
        // The tests read the effect of the stored items: an accepted close clears windowOpen on
        // the content item, or on the calculator when there is no content.
        storeItems(calculator, content);
    }
    // Empty, so the title a test sets stays as set and only the base's "*" handling can alter it.
    void updateTitle() override {}
    bool save() override
    {
        // Counted before the result is known, so a save that fails still counts as one.
        ++saves;
        // A failed save must leave the window marked as changed; otherwise the next close would
        // not ask again.
        if (saveResult)
            markSaved();
        return saveResult;
    }
    void discardChanges() override { ++discards; }

    int saves = 0;
    int discards = 0;
    // Set to false to make save() fail: it then reports the failure and skips markSaved().
    bool saveResult = true;
};

class ContentWindow : public ContentModelTest {
protected:
    // A window on a note item of a connected calculator, as the model opens it.
    CountingWindow *open(CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
    {
        // On the heap because WA_DeleteOnClose makes Qt delete the window after an accepted close;
        // a caller must not use the plain pointer after that.
        auto *window = new CountingWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setup(calculator, item);
        window->setWindowTitle(QStringLiteral("Calc : Memo"));
        // Both links are set by hand here, windowOpen included, so a test can see the close clear
        // it.
        item->window = window;
        item->windowOpen = true;
        return window;
    }
};

TEST_F(ContentWindow, TheTitleCarriesOneStarWhileChanged)
{
    CountingWindow window;
    const struct {
        const char *title;
        int edits;
        bool saved;
        const char *expected;
    } cases[] = {
        {"Calc : P", 1, false, "Calc : P*"},
        {"Calc : P", 2, false, "Calc : P*"},
        {"Calc : P", 2, true, "Calc : P"},
        {"Calc : P**", 0, true, "Calc : P*"},  // only one character goes
        {"Calc : P", 0, true, "Calc : P"},     // nothing to remove
    };
    for (const auto &c : cases) {
        // One window serves all cases, so the state is reset before the case's title is set. With
        // markSaved() after the title, "Calc : P**" would lose one star here and the second below,
        // ending as "Calc : P".
        window.setWindowTitle(QString());
        window.markSaved();
        window.setWindowTitle(QString::fromLatin1(c.title));
        for (int i = 0; i < c.edits; ++i)
            window.contentChanged();
        // Checked before markSaved(), which ends the changed state.
        EXPECT_EQ(window.isChanged(), c.edits > 0) << c.title;
        if (c.saved)
            window.markSaved();
        EXPECT_EQ(window.windowTitle(), QString::fromLatin1(c.expected)) << c.title << " " << c.edits;
    }
}

TEST_F(ContentWindow, ClosingAsksOnlyWhenChangedAndCancelKeepsEverything)
{
    CCalcTreeModelItem *calc = connect("calc-1", QStringLiteral("Calc"));
    CCalcTreeModelItem *memo = calc->group(GroupNotes)->addContentChild(QStringLiteral("Memo"), QString());

    QPointer<CountingWindow> window = open(calc, memo);
    {
        BoxAnswerer boxes;
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(boxes.texts.isEmpty()) << "an unchanged window asks nothing";
    }
    // An accepted close only posts the deletion; it is delivered here so that the QPointer turns
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(memo->windowOpen);

    window = open(calc, memo);
    window->contentChanged();
    {
        BoxAnswerer boxes({QMessageBox::Cancel});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Do you want to save your changes?")});
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Calc : Memo*")});
    }
    EXPECT_TRUE(memo->windowOpen);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Memo*"));
    // Both counters only grow, so a sum of 0 means Cancel called neither.
    EXPECT_EQ(window->saves + window->discards, 0);

    // A save that fails keeps the window too.
    window->saveResult = false;
    {
        BoxAnswerer boxes({QMessageBox::Yes});
        EXPECT_FALSE(window->close());
    }
    EXPECT_EQ(window->saves, 1);
    EXPECT_TRUE(memo->windowOpen);

    {
        // saveResult is still false, so this close can succeed only if No goes past save(); saves
        // stays at 1.
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(window->discards, 1);
    EXPECT_EQ(window->saves, 1);
    EXPECT_FALSE(memo->windowOpen);
}

TEST_F(ContentWindow, TheYesAndNoButtonsCarryTheirTexts)
{
    CCalcTreeModelItem *calc = connect("calc-1", QStringLiteral("Calc"));
    CCalcTreeModelItem *memo = calc->group(GroupNotes)->addContentChild(QStringLiteral("Memo"), QString());
    CountingWindow *window = open(calc, memo);
    window->contentChanged();
    QStringList buttons;
    // The question blocks inside close(), so the timer is set first and fires in the box's own
    // event loop. Its click on Yes is what lets close() return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Yes));
        EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(window->close());
    // The order of the buttons depends on the platform's style, so they are compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "No", "Yes"}));
}

TEST_F(ContentWindow, ALocalItemGoesWithItsWindowUnlessCancelled)
{
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    CCalcTreeModelItem *root = local.rootItem();
    CCalcTreeModelItem *notes = root->group(GroupNotes);
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(local.renameNote(notes->addContentChild(QString(), QString()), QStringLiteral("Memo"), QString()));
    CCalcTreeModelItem *memo = CCalcTreeModel::findChildByName(notes, QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    // Renaming a new item opens its editor; that window goes first, since open() puts a
    // CountingWindow in item->window.
    memo->closeWindow();

    CountingWindow *window = open(root, memo);
    window->setContentModel(&local);
    window->contentChanged();
    {
        BoxAnswerer boxes({QMessageBox::Cancel});
        EXPECT_FALSE(window->close());
    }
    EXPECT_NE(CCalcTreeModel::findChildByName(notes, QStringLiteral("Memo")), nullptr);

    // With no unsaved edits left the close has nothing to ask, so the item's removal is seen apart
    // from any answer.
    window->markSaved();
    {
        BoxAnswerer boxes;
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(boxes.texts.isEmpty()) << "removed without asking";
    }
    // Looked up by name, because memo may no longer be used once its item is removed.
    EXPECT_EQ(CCalcTreeModel::findChildByName(notes, QStringLiteral("Memo")), nullptr);
}

TEST_F(ContentWindow, AWindowWithoutContentClosesWithoutAQuestion)
{
    CCalcTreeModelItem *calc = connect("calc-1", QStringLiteral("Calc"));
    CountingWindow window;
    window.setup(calc, nullptr);
    calc->windowOpen = true;
    // Marked as changed on purpose: with a null content item even unsaved edits bring no question.
    window.contentChanged();
    BoxAnswerer boxes;
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_FALSE(calc->windowOpen);
}

TEST(MoveIntoView, OnlyNegativeCoordinatesMove)
{
    // A plain TEST has no fixture to set up the application, which must exist before the first
    // QWidget.
    desktopApplication();
    const struct {
        QPoint at;
        QPoint expected;
    } cases[] = {
        {{-20, 15}, {0, 15}},
        {{5, 7}, {5, 7}},
        {{3, -4}, {3, 0}},
        {{-1, -1}, {0, 0}},
        {{0, 0}, {0, 0}},
    };
    // Each axis is handled alone: (-20, 15) becomes (0, 15), while (5, 7) stays.
    for (const auto &c : cases) {
        QWidget window;
        // The window is never shown, so pos() gives back the position set, with no window manager
        // moving it.
        window.move(c.at);
        moveIntoView(&window);
        EXPECT_EQ(window.pos(), c.expected) << c.at.x() << "," << c.at.y();
    }
}

} // namespace
