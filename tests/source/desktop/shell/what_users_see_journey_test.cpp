// Smaller things a user sees, each tried as a user does with simulated
// calculators (linkdesk-simcalc on a private socket folder): saving lists
// and matrices changes on the calculator only what was saved and the tree
// shows the size saved; every kind of content has its own icon; sizes show
// whole in the browser and the file dialogs; the exam editor's fields are
// labelled; Properties shows what each calculator reported; an app whose
// program cannot be compiled whole is refused aloud; and a result file that
// no poll of this run saved still shows its answers. Pictures of what was
// looked at go to the folder LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/polls/poll_results_window.h"
#include "source/desktop/polls/question_result_view.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/shell/calc_properties_dialog.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/native/host_file_writer.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// Looks at the first modal dialog of type T that opens once it shows what
// is looked for (or after 20 s), then closes it.
template <class T>
class ModalLook : public QObject {
public:
    // The timer also fires inside the event loop a modal dialog runs for itself, while the code
    // that opened the dialog is held up. The object must therefore exist before the action that
    // opens the dialog is triggered. What the two functions capture by reference must outlive it.
    ModalLook(std::function<bool(T *)> ready, std::function<void(T *)> look)
        : m_ready(std::move(ready)), m_look(std::move(look))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(10);
    }
    // Tests wait on this flag; once it is set, poll() leaves every later dialog alone.
    bool seen = false;

private:
    void poll()
    {
        // With no modal dialog, or one of another type, the cast gives null and the look goes on
        // waiting.
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        // The clock starts when the dialog is first seen, not at construction, so a slow opening
        // does not use up the waiting time.
        if (!m_waiting.isValid())
            m_waiting.start();
        // When time runs out the look is taken anyway, so the dialog still gets closed and the
        // test fails on its own expectations instead of hanging in the dialog.
        if (!m_ready(dialog) && m_waiting.elapsed() < kAmpleWaitMs)
            return;
        // Set before the look is taken, so that a timer tick arriving while m_look handles events
        // cannot start a second look.
        seen = true;
        m_look(dialog);
        // Rejecting ends the dialog as Cancel does, which lets the code that opened it go on with
        // nothing chosen.
        dialog->reject();
    }
    // Called on each tick until it returns true, so it must cope with a half-filled dialog and
    // with being run many times.
    std::function<bool(T *)> m_ready;
    std::function<void(T *)> m_look;
    QElapsedTimer m_waiting;
    // Declared last and so destroyed first: no tick can come once the functions above are gone.
    QTimer m_timer;
};

// The picture of the widget, to the folder LINKDESK_SCREENSHOTS names.
void shoot(QWidget *widget, const QString &name)
{
    // An unset variable and an empty one both read as empty, and then no picture is taken.
    const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Makes missing parent folders too and does no harm when the folder is already there.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    // The suffix in the name picks the picture format. A picture that cannot be saved marks the
    // test as failed but lets it run on.
    EXPECT_TRUE(widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name)) << name.toStdString();
}

// A program of n statements in one block.
QString myFunctionProgram(int statements)
{
    // All statements stand between the one BEGIN and its END, so the count passed in can be
    // compared directly with the limit per block: 300 gives a block of 300 statements.
    QString text = QStringLiteral("EXPORT MyFunction()\nBEGIN\n");
    for (int i = 0; i < statements; ++i)
        text += QStringLiteral("  A:=A+1;\n");
    return text + QStringLiteral("END;");
}

// Shared steps of the journeys below. Most tests take a snapshot of the calculator's folder, act
// in the desktop, call settle() and compare the folder with the snapshot.
class WhatUsersSee : public JourneyTest {
protected:
    // A calculator with the sample content, listed and expanded.
    CCalcTreeModelItem *startWithSample(const QString &name)
    {
        // The calculator runs before the desktop starts. The result may be null or not yet loaded,
        // which is why callers assert both the pointer and contentLoaded before going on.
        startCalculator(name, true);
        startDesktop();
        CCalcTreeModelItem *calculator = listed(name);
        if (calculator)
            expand(calculator);
        return calculator;
    }
    QString calcFolder(int i) const { return calculators[std::size_t(i)].folder; }
    // Sends a note after everything sent so far and waits until the
    // calculator holds it: what was sent before has arrived by then.
    bool settle(const CCalcTreeModelItem *calculator, int i)
    {
        // A fresh name for each call, Marker1, then Marker2: a note left by an earlier call would
        // otherwise end the wait at once.
        const QString name = QStringLiteral("Marker%1").arg(++m_markers);
        const QString path = app->folders().content + QLatin1Char('/') + name + QStringLiteral(".vexanote");
        writeFile(path, utf16(name));
        // Goes to this one calculator. The wait proves something about earlier sendings because
        // they take the same way and arrive in order.
        app->sendFilesToCalculators({QUrl::fromLocalFile(path)}, {calculator->deviceId});
        // The marker stays in the folder afterwards, so comparisons made after settling pick files
        // by suffix or name and not the folder as a whole.
        return pumpUntil([&] { return QFile::exists(calcFolder(i) + QLatin1Char('/') + name + ".vexanote"); });
    }
    static CCalcTreeModelItem *childNamed(const CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
    {
        return CCalcTreeModel::findChildByName(calculator->group(group), name);
    }
    static QStringList withSuffix(const TFileBytes &files, const QString &suffix)
    {
        // Names come out in the order of the map's keys, which the comparison with L1, L2 in the
        // list test depends on.
        QStringList out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.key().endsWith(suffix))
                out << it.key();
        return out;
    }

    // Number of the last marker note sent by settle().
    int m_markers = 0;
};

// Opens the grid of all lists, edits one cell by keyboard and saves. The files on the calculator
// and in the desktop's copy are then compared with those from before the edit.
TEST_F(WhatUsersSee, SavingTheListsChangesTheListTypedIntoAndMakesNoOtherListFile)
{
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    // Taken before any window opens, so that whatever opening or saving sends shows up as a
    // difference.
    const TFileBytes before = folderBytes(calcFolder(0));
    const QStringList lists = withSuffix(before, QStringLiteral(".vexalist"));
    ASSERT_EQ(lists, (QStringList{QStringLiteral("L1.vexalist"), QStringLiteral("L2.vexalist")}));

    // The window belongs to the group and not to one list: it shows the lists side by side, one to
    // a column. That is why saving could touch more than the list edited.
    CCalcTreeModelItem *group = calculator->group(GroupList);
    model->openItem(calculator, group);
    auto *window = qobject_cast<CCalcGridWindow *>(group->window.data());
    ASSERT_NE(window, nullptr);
    // Keys go to the active window, as on a desktop.
    app->activateWindow();
    // Without waiting for the window to be active the typed keys could get lost, as activation is
    // up to the window system.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get(), kAmpleWaitMs));
    app->mdiArea()->setActiveSubWindow(window);
    // Column 0 is L1 {1,2,3,4,5}: its first element becomes 9, typed into
    // the cell's editor as after a double click.
    const QModelIndex first = window->model()->index(0, 0);
    window->view()->setCurrentIndex(first);
    window->view()->edit(first);
    // The line edit exists only while the cell is being edited, so it has to be looked up after
    // edit().
    auto *editor = window->view()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Selecting the old text makes the 9 replace the 1; without it the cell would end up with both
    // digits.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The item delegate commits on Return through a queued call, so the model holds the 9 only
    // after events have been handled.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isChanged()) << QString::fromStdU16String(calculator->context->evaluateToText(u"L1")).toStdString();
    ASSERT_TRUE(window->save());
    // Waits until L1 differs from the snapshot, which shows that the save itself has arrived.
    ASSERT_TRUE(pumpUntil([&] {
        return fileBytes(calcFolder(0) + QStringLiteral("/L1.vexalist")) != before.value(QStringLiteral("L1.vexalist"));
    }));
    // Gives any further list file the save might have sent time to arrive; checking right after L1
    // changed could miss it.
    ASSERT_TRUE(settle(calculator, 0));

    const TFileBytes after = folderBytes(calcFolder(0));
    EXPECT_EQ(names(withSuffix(after, QStringLiteral(".vexalist"))), names(lists)) << "no list file is invented";
    EXPECT_EQ(after.value(QStringLiteral("L2.vexalist")), before.value(QStringLiteral("L2.vexalist")))
        << "a list not edited is not sent again";
    // Asks the desktop's own calculation context, not the file. Spaces are removed so that the way
    // the list is printed does not matter.
    EXPECT_EQ(QString::fromStdU16String(calculator->context->evaluateToText(u"L1")).remove(u' '),
              QStringLiteral("{9,2,3,4,5}"));
    // The desktop's copy holds the same lists, and L2 as the calculator sent it.
    const TFileBytes mirrored = folderBytes(mirror(calculator));
    EXPECT_EQ(names(withSuffix(mirrored, QStringLiteral(".vexalist"))), names(lists));
    EXPECT_EQ(mirrored.value(QStringLiteral("L2.vexalist")), after.value(QStringLiteral("L2.vexalist")));
}

// Inserts a column into the 2 by 2 matrix M1 and checks the label through the tree's proxy, as the
// tree view reads it, directly after saving.
TEST_F(WhatUsersSee, ASavedMatrixIsLabelledWithTheSizeSavedAtOnce)
{
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    CCalcTreeModelItem *m1 = childNamed(calculator, GroupMatrices, QStringLiteral("M1"));
    ASSERT_NE(m1, nullptr);
    const QModelIndex shown = app->treeProxy()->mapFromSource(m1->index());
    // The label gives rows, then columns. It is pinned here so that the change to (2,3) below is
    // known to come from the save.
    ASSERT_EQ(shown.data().toString(), QStringLiteral("M1 (2,2)"));

    model->openItem(calculator, m1);
    auto *window = qobject_cast<CCalcGridWindow *>(m1->window.data());
    ASSERT_NE(window, nullptr);
    // A third column, from the grid's own menu.
    window->view()->setCurrentIndex(window->model()->index(0, 1));
    QAction *insert = nullptr;
    for (QAction *action : window->view()->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Insert column"))
            insert = action;
    // The action is found by the text the user reads, so renaming the menu entry ends the test
    // here.
    ASSERT_NE(insert, nullptr);
    insert->trigger();

    // Starts listening just before the save, so signals from opening the window or inserting the
    // column do not count. No events are handled between the save and the check: the signal has to
    // come from within save().
    QSignalSpy changed(app->treeProxy(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(window->save());
    // The tree is told, so that it shows the new label without waiting for
    // some later repaint.
    bool told = false;
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex from = signal.at(0).toModelIndex(), to = signal.at(1).toModelIndex();
        // One signal may cover a range of rows, so it counts when it has the same parent and M1's
        // row lies from its first to its last row, both included.
        told = told || (from.parent() == shown.parent() && from.row() <= shown.row() && shown.row() <= to.row());
    }
    EXPECT_TRUE(told) << "the tree was not told that the label changed";
    EXPECT_EQ(shown.data().toString(), QStringLiteral("M1 (2,3)"));
    ASSERT_TRUE(settle(calculator, 0));
    const QByteArray sent = fileBytes(calcFolder(0) + QStringLiteral("/M1.vexamat"));
    // The calculator and the desktop's copy must hold the same bytes after the save.
    EXPECT_EQ(sent, fileBytes(mirror(calculator) + QStringLiteral("/M1.vexamat")));
    shoot(app->treeView(), QStringLiteral("matrix_label.png"));
}

// Collects the icons of the menu actions by their text and compares them as pictures, then does
// the same with the icons used in the tree.
TEST_F(WhatUsersSee, ProgramsAndPollsHaveIconsOfTheirOwn)
{
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    CCalcTreeModelItem *program = childNamed(calculator, GroupPrograms, QStringLiteral("SQUARES"));
    ASSERT_NE(program, nullptr);
    // Read through the proxy with the decoration role, which is how the tree view gets it.
    const QIcon programIcon = qvariant_cast<QIcon>(app->treeProxy()->mapFromSource(program->index()).data(Qt::DecorationRole));
    ASSERT_FALSE(programIcon.isNull()) << "a program shows an icon in the tree";
    app->treeView()->expand(app->treeProxy()->mapFromSource(calculator->group(GroupPrograms)->index()));
    shoot(app->treeView(), QStringLiteral("program_icons.png"));

    // In the New menus of the tool bar and the browser, and in the tree:
    // Poll and Program each show their own.
    QList<QImage> polls, programs;
    for (QAction *action : app->findChildren<QAction *>()) {
        // Icons are turned into images because QIcon offers no comparison of what it shows.
        if (action->text() == QStringLiteral("Poll"))
            polls << iconPicture(action->icon());
        if (action->text() == QStringLiteral("Program"))
            programs << iconPicture(action->icon());
    }
    // At least two of each are needed, one from each New menu; with fewer, the comparisons below
    // would prove little or nothing.
    ASSERT_GE(polls.size(), 2);
    ASSERT_GE(programs.size(), 2);
    for (const QImage &poll : polls) {
        EXPECT_FALSE(poll.isNull());
        for (const QImage &other : programs)
            EXPECT_NE(poll, other) << "a poll looks like a program";
    }
    // An item built on the spot is enough to ask for the tree's poll icon, so no poll has to be
    // run.
    const QImage pollInTree = iconPicture(CCalcTreeModelItem(QStringLiteral("Q"), KindPoll, "id").icon());
    EXPECT_EQ(pollInTree, polls.first());
    EXPECT_NE(iconPicture(programIcon), pollInTree);
    for (auto *button : app->findChildren<QToolButton *>())
        if (button->menu() && button->menu()->actions().size() == 5) {
            // The menu is found by its five entries. It is opened and events are handled so that
            // it is laid out before the picture is taken.
            button->menu()->popup(app->mapToGlobal(QPoint(100, 100)));
            QCoreApplication::processEvents();
            shoot(button->menu(), QStringLiteral("new_menu.png"));
            button->menu()->hide();
        }
}

// The files are 109056 bytes, which is 106.5 times 1024, so the size shown has a decimal part and
// needs more room than a round one. Browser and backup dialog are checked by the same rule.
TEST_F(WhatUsersSee, SizesShowWholeInTheBrowserAndInTheFileDialogs)
{
    // 106.5 KiB, in the Content folder and among the backups.
    const QByteArray bytes(109056, 'x');
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    const QString content = app->folders().content + QStringLiteral("/Lesson.vexanote");
    writeFile(content, bytes);
    // The dialog is expected to list this file, and the look below finds it by this same path.
    writeFile(app->folders().backups + QStringLiteral("/Class 4B.zip"), bytes);

    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_NE(browser, nullptr);
    // An empty text does not count as fitting, since the file model may not have read the file
    // yet. The size hint is the width the cell asks for with its margins, not just that of the
    // text.
    const auto fits = [](const QTreeView *view, const QModelIndex &size) {
        return !size.data().toString().isEmpty() &&
               view->columnWidth(size.column()) >= view->sizeHintForIndex(size).width();
    };
    QModelIndex size;
    EXPECT_TRUE(pumpUntil([&] {
        // Looked up again on each try, because the model reads the folder in the background and
        // the index is invalid until the file is known.
        size = browser->fileModel()->index(content, 1);
        return size.isValid() && fits(browser, size);
    })) << "the browser's Size column is " << browser->columnWidth(1) << " wide for \""
               << size.data().toString().toStdString() << "\"";
    shoot(browser, QStringLiteral("browser_sizes.png"));

    bool dialogFits = false;
    QString shownSize;
    ModalLook<QFileDialog> look(
        [&](QFileDialog *dialog) {
            // These are the object names Qt gives to parts of its own file dialog. A dialog drawn
            // by the platform has no such children; the look would then wait out its time and the
            // checks below would fail.
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *files = dialog->findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
            if (!view || !files)
                return false;
            const QModelIndex zip = files->index(app->folders().backups + QStringLiteral("/Class 4B.zip"), 1);
            // Noted on every try, so a failure message quotes the last text the dialog showed.
            shownSize = zip.data().toString();
            // The view shows the files through a sorting proxy, or directly.
            auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
            const QModelIndex inView = proxy ? proxy->mapFromSource(zip) : zip;
            // Widths belong to the view, so the index must be the view's own. Mapping gives an
            // invalid index while the file is not listed there.
            dialogFits = inView.isValid() && fits(view, inView);
            return dialogFits;
        },
        [&](QFileDialog *dialog) { shoot(dialog, QStringLiteral("file_dialog_sizes.png")); });
    // The look above is already waiting at this point and closes the dialog this opens, so no
    // backup is chosen.
    trigger(calculator, QStringLiteral("Backup"));
    ASSERT_TRUE(pumpUntil([&] { return look.seen; }));
    EXPECT_FALSE(shownSize.isEmpty());
    EXPECT_TRUE(dialogFits) << "the file dialog cuts \"" << shownSize.toStdString() << "\"";
}

// Goes through the editor's widgets by type and not by name, so a field added later is checked as
// well.
TEST_F(WhatUsersSee, TheExamEditorLabelsEachOfItsFields)
{
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    CCalcTreeModelItem *exam = calculator->group(GroupExamModes)->child(0);
    ASSERT_NE(exam, nullptr);
    model->openItem(calculator, exam);
    auto *editor = qobject_cast<CExamModeEditWindow *>(exam->window.data());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    shoot(editor, QStringLiteral("exam_editor.png"));
    // Every field a user types into or picks from is named by a label.
    for (QWidget *field : editor->findChildren<QWidget *>()) {
        // Text fields, choice boxes and check boxes are looked at; frames, buttons and other
        // widgets are passed over.
        if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QComboBox *>(field) && !qobject_cast<QCheckBox *>(field))
            continue;
        // An editable combo box holds a line edit of its own. The label names the combo box, so
        // the inner part is skipped and not reported as unnamed.
        if (qobject_cast<QLineEdit *>(field->parentWidget()) || qobject_cast<QComboBox *>(field->parentWidget()))
            continue;
        bool named = false;
        for (QLabel *label : editor->findChildren<QLabel *>())
            named = named || (label->buddy() == field && !label->text().isEmpty());
        EXPECT_TRUE(named) << field->metaObject()->className() << " without a label";
    }
}

TEST_F(WhatUsersSee, PropertiesShowTheVersionAndTheSerialEachCalculatorReported)
{
    // The dialog shows what the calculator reports about itself, so no sample content is needed.
    startCalculator(QStringLiteral("Alpha"), false);
    startCalculator(QStringLiteral("Beta"), false);
    startDesktop();
    const auto properties = [&](const QString &name) {
        QStringList values;
        CCalcTreeModelItem *calculator = listed(name);
        // An unlisted calculator gives an empty list, which the size checks below turn into a
        // clear failure.
        if (!calculator)
            return values;
        // The dialog is read as soon as it is seen, so its labels must be filled before it opens.
        // Row 1 holds the version and row 2 the serial.
        ModalLook<CCalcPropertiesDialog> look([](CCalcPropertiesDialog *) { return true; },
                                              [&](CCalcPropertiesDialog *dialog) {
                                                  for (int row = 0; row < 3; ++row)
                                                      values << dialog->valueLabel(row)->text();
                                                  shoot(dialog, QStringLiteral("properties_%1.png").arg(name));
                                              });
        trigger(calculator, QStringLiteral("Properties"));
        EXPECT_TRUE(pumpUntil([&] { return look.seen; }));
        return values;
    };
    const QStringList alpha = properties(QStringLiteral("Alpha"));
    const QStringList beta = properties(QStringLiteral("Beta"));
    ASSERT_EQ(alpha.size(), 3);
    ASSERT_EQ(beta.size(), 3);
    EXPECT_TRUE(alpha[1].contains(QStringLiteral("2014.3.31-6026"))) << alpha[1].toStdString();
    EXPECT_EQ(alpha[1], beta[1]) << "the same firmware";
    EXPECT_TRUE(alpha[2].contains(QStringLiteral("SIM"))) << alpha[2].toStdString();
    EXPECT_NE(alpha[2], beta[2]) << "each calculator has a serial of its own";

    // Started again on its folder, Alpha reports the same serial.
    kill(calculators[0]);
    // Waits until the killed Alpha has left the tree; otherwise the next lookup by name could find
    // the old entry instead of the restarted calculator.
    ASSERT_TRUE(pumpUntil([&] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->text() == QStringLiteral("Alpha"))
                return false;
        return true;
    }));
    startCalculator(QStringLiteral("Alpha"), false);
    // Compares all three rows, so the version and the first row must come back unchanged along
    // with the serial.
    EXPECT_EQ(properties(QStringLiteral("Alpha")), alpha);
}

// Tries a program over the limit first, which must leave both copies as they were, and then a
// short one in the same window, which must go through.
TEST_F(WhatUsersSee, AnAppWhoseProgramCannotBeCompiledWholeIsRefusedAloud)
{
    CCalcTreeModelItem *calculator = startWithSample(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator && calculator->contentLoaded);
    CCalcTreeModelItem *item = childNamed(calculator, GroupApps, QStringLiteral("MyFunction"));
    ASSERT_NE(item, nullptr);
    const TFileBytes before = folderBytes(calcFolder(0));
    // The desktop's copy is noted as well: a refused save must not get as far as that folder
    // either.
    const TFileBytes mirroredBefore = folderBytes(mirror(calculator));
    model->openItem(calculator, item);
    auto *editor = qobject_cast<CAppEditWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr);

    // 20000 statements are twice the 10000 a block may hold.
    editor->programView()->setPlainText(myFunctionProgram(20000));
    {
        // Lives for this one save, so its texts hold exactly the message that save brought up.
        BoxAnswerer boxes;
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                                   "The app's program could not be saved. It is too large for the calculator to compile: a "
                                   "block holds at most 10000 statements.")});
    }
    EXPECT_TRUE(editor->isChanged()) << "the edit is still there to be shortened";
    // Had anything been sent in spite of the refusal, it would be in the folder before the marker
    // and be caught by the comparison.
    ASSERT_TRUE(settle(calculator, 0));
    const TFileBytes after = folderBytes(calcFolder(0));
    for (const QString &suffix : {QStringLiteral(".vexaapp"), QStringLiteral(".vexaappprgm"),
                                  QStringLiteral(".vexaappnote")}) {
        // The three suffixes are the files of one app. They are compared by name because the
        // marker note has been added to the folder meanwhile.
        const QString name = QStringLiteral("MyFunction") + suffix;
        EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString() << " changed on the calculator";
        EXPECT_EQ(folderBytes(mirror(calculator)).value(name), mirroredBefore.value(name))
            << name.toStdString() << " changed in the desktop's copy";
    }

    // Within what the calculator compiles, it is saved and sent.
    const QString within = myFunctionProgram(300);
    editor->programView()->setPlainText(within);
    ASSERT_TRUE(editor->save());
    // The first 40 characters are enough: 26 for the two opening lines, 10 for the first statement
    // and 4 of the next. They are looked for as UTF-16 anywhere in the file, so other data around
    // the text does not matter.
    EXPECT_TRUE(pumpUntil([&] {
        return fileBytes(calcFolder(0) + QStringLiteral("/MyFunction.vexaappprgm")).contains(utf16(within.left(40)));
    }));
    editor->markSaved();
}

// Writes a result file directly, opens it from the browser and compares the grid with the answers
// written. No calculator takes part.
TEST_F(WhatUsersSee, AResultFileNoPollOfThisRunSavedShowsItsAnswers)
{
    startDesktop();
    const QString path = app->folders().content + QStringLiteral("/Quiz2.vexaresult");
    {
        // The writer goes out of scope before the file is opened, so the window cannot be sharing
        // it.
        PollResultFile file(QStringLiteral("Quiz2"), path, resultIdOf(0x5000));
        file.setQuestion(1, 0, 2, pollKindName(2), 0, 0, QStringLiteral("How many?"), {});
        int pairId = 1;
        // Three answers to question 1 with pair ids 1, 2 and 3. The device id repeats the name,
        // which keeps the three apart.
        for (const auto &[calc, answer] : {std::pair{"Ann", "3"}, std::pair{"Bob", "5"}, std::pair{"Cy", "4"}}) {
            PollAnswer a;
            a.calcName = QString::fromLatin1(calc);
            a.devId = a.calcName;
            a.pairId = pairId++;
            a.ansText = QString::fromLatin1(answer);
            file.setAnswer(1, a);
        }
        ASSERT_EQ(file.save(), 0);
    }
    const QByteArray saved = fileBytes(path);
    // Makes sure of the case meant here: the registry of this run does not know the id, so the
    // answers have to come from the file.
    ASSERT_FALSE(app->pollRegistry().knows(resultIdOf(0x5000)));

    CFileBrowserView *browser = app->fileBrowser();
    QModelIndex index;
    ASSERT_TRUE(pumpUntil([&] {
        index = browser->fileModel()->index(path);
        return index.isValid();
    }));
    // Calls the handler of a double click directly; the window it opens hangs on an item in the
    // local tree's Results group.
    browser->onDblClickedFileBrowserView(index);
    CCalcTreeModelItem *item =
        CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupResults), QStringLiteral("Quiz2"));
    ASSERT_NE(item, nullptr);
    auto *window = qobject_cast<CPollResultsWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    // Views are asked for by question number, here the 1 given to setQuestion above.
    ASSERT_NE(window->view(1), nullptr) << "the window shows the file's question";
    CCalcGridModel *grid = window->view(1)->gridModel();
    ASSERT_EQ(grid->rowCount(), 3);
    QStringList answers;
    // Each answer has a row, with the calculator's name as its header and the answer in column 0,
    // in the order they were written.
    for (int row = 0; row < grid->rowCount(); ++row)
        answers << grid->headerData(row, Qt::Vertical).toString() + QLatin1Char('=') + grid->index(row, 0).data().toString();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Ann=3"), QStringLiteral("Bob=5"), QStringLiteral("Cy=4")}));
    EXPECT_EQ(window->view(1)->questionText()->toPlainText(), QStringLiteral("How many?"));
    shoot(window, QStringLiteral("results_from_file.png"));
    window->close();
    // Lets work put off by closing happen first, so that a late write to the file would still be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(path), saved) << "looking changes nothing in the file";
}

} // namespace
