// A calculator that leaves the main window, and the device layer's error
// reports: the status bar names the calculator that left and why, a device
// that cannot be opened shows what to do in one box, and the unsaved edits
// of the windows open on the calculator's content are offered to the
// content folder instead of being lost with the windows.
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QStatusBar>

#include <functional>
#include <memory>

namespace {

// These tests play the device layer by hand: they post arrival, error and departure messages to a
// real main window and then read its model, status bar, message boxes and folders. No calculator
// process stands behind the messages; the id below is what ties an arrival to its later errors and
// departure. A usual round lets a calculator arrive with a name, opens and edits a window on its
// content if the test is about edits, and posts the departure. The table of edit cases serves both
// tests about unsaved work.
const std::string kSocketId = "/run/user/1000/linkdesk/vexa89";
// Sent as the error and expected in the box and the status bar, so the text has to come through
// word for word.
const char kPermission[] = "No permission to open the calculator at /dev/hidraw3: install "
                           "packaging/udev/70-linkdesk.rules as /etc/udev/rules.d/70-linkdesk.rules, then unplug and "
                           "replug the calculator";
const char kFlooded[] = "The device /run/user/1000/linkdesk/vexa89 sent more than 8388608 bytes that were not "
                        "taken in time; it was disconnected";

class CalculatorDeparture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the window is built, so that it starts in a private work folder. The
        // language is fixed because the tests compare the window's texts literally.
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        app = std::make_unique<CLindekApp>();
        // A scripted transport, no hotplug and a newly made socket folder keep real devices out:
        // the calculators here come from the tests' own messages.
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        app->init();
        g_mainWindow = app.get();
    }
    void TearDown() override
    {
        // Cleared first, so that the global does not point to a window being destroyed.
        g_mainWindow = nullptr;
        app.reset();
        setDesktopLanguageIndex(-1);
    }
    // Delivers the window's queued events at once, so the effect of a message can be checked on
    // return without an event loop. Events queued for other objects, such as their deferred
    // deletion, stay pending. A departure carries no payload and passes 0.
    void post(int code, const std::string &id, std::uint64_t param)
    {
        app->receive(code, id, param);
        QCoreApplication::sendPostedEvents(app.get());
    }
    // A calculator that arrived and gave its name and information.
    CCalcTreeModelItem *arrive(const QString &name)
    {
        post(MSG_DEVICE_ARRIVED, kSocketId, make_ref<Device_arrived>(16, 0, 0, nullptr).into_param());
        CCalcTreeModel *model = app->contentModel();
        // The name and information go straight into the model, in place of the answers a
        // calculator would give. A departure takes the item out of the model, so a test has to
        // call this again for a new one afterwards.
        model->setCalculatorName(kSocketId, name);
        model->setCalculatorInfo(kSocketId, 0x20140331, 0, 6026, QStringLiteral("1.0"), QStringLiteral("SN-1"));
        return model->findCalculator(kSocketId);
    }
    void error(const std::string &id, const char *text)
    {
        post(MSG_DEVICE_ERROR, id, make_ref<Device_error>(text).into_param());
    }
    QString status() const { return app->statusBar()->currentMessage(); }
    // Counts visible boxes only, as a closed one can remain a child of the window for a while.
    QList<QMessageBox *> errorBoxes() const
    {
        QList<QMessageBox *> open;
        for (QMessageBox *box : app->findChildren<QMessageBox *>())
            if (box->isVisible())
                open << box;
        return open;
    }

    PrivateSettings store;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
};

TEST_F(CalculatorDeparture, ADeviceThatCannotBeOpenedSaysWhatToDoInOneBox)
{
    error("/dev/hidraw3", kPermission);
    // The call above has returned with the box still showing, so the box does not block; it stays
    // open for the second error.
    QList<QMessageBox *> boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1) << "the permission error is shown, not only logged";
    EXPECT_EQ(boxes[0]->text(), QString::fromLatin1(kPermission));
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
    EXPECT_EQ(status(), QString::fromLatin1(kPermission));
    // More while it is open go to the status bar only.
    error("/dev/hidraw4", "The device at /dev/hidraw4 gives no usable report lengths");
    // Compares the pointers: the same box is still there, neither replaced nor joined by a second.
    EXPECT_EQ(errorBoxes(), boxes);
    EXPECT_TRUE(status().contains(QStringLiteral("/dev/hidraw4")));
    EXPECT_EQ(app->ioErrorBox(), nullptr);
    // An error from a device that never arrived adds no row to the tree.
    EXPECT_EQ(app->contentModel()->rowCount(), 0);
}

TEST_F(CalculatorDeparture, TheStatusBarSaysWhichCalculatorLeftAndWhy)
{
    // A null error stands for a plain departure, for which no reason is expected in either text.
    const struct {
        const char *error;
        QString said;
        // Once it is back: why it left is still said.
        QString back;
    } cases[] = {
        {nullptr, QStringLiteral("Room A was disconnected"), QStringLiteral("Room A is connected again")},
        {kFlooded, QStringLiteral("Room A was disconnected: ") + QString::fromLatin1(kFlooded),
         QStringLiteral("Room A is connected again (it was disconnected: %1)").arg(QString::fromLatin1(kFlooded))},
    };
    // Both rounds use the same window and id. The departure that ends a round removes the row, so
    // the next arrival starts from an empty tree.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        ASSERT_NE(arrive(QStringLiteral("Room A")), nullptr);
        if (c.error) {
            error(kSocketId, c.error);
            // While the calculator is connected the error is shown after its name. The departure
            // message itself brings no reason, so the window has to remember this text for the two
            // checks that follow.
            EXPECT_EQ(status(), QStringLiteral("Room A: ") + QString::fromLatin1(c.error));
            EXPECT_TRUE(errorBoxes().isEmpty()) << "a connected calculator's error needs no box";
        }
        post(MSG_DEVICE_DEPARTED, kSocketId, 0);
        EXPECT_EQ(app->contentModel()->findCalculator(kSocketId), nullptr);
        EXPECT_EQ(status(), c.said);
        // Written out instead of calling arrive, because here the label goes through the window
        // and not straight into the model; the status bar is expected to announce the return once
        // the name is known.
        post(MSG_DEVICE_ARRIVED, kSocketId, make_ref<Device_arrived>(16, 0, 0, nullptr).into_param());
        app->set_calculator_label(kSocketId, u"Room A");
        EXPECT_EQ(status(), c.back);
        post(MSG_DEVICE_DEPARTED, kSocketId, 0);
    }
}

// A connection that never gave the answer that names it is no calculator
// to the user: its trouble and its end are not told under the stand-in
// name the tree showed for it.
TEST_F(CalculatorDeparture, AConnectionThatNeverAnsweredLeavesWithoutAWord)
{
    const char stalled[] = "The device /run/user/1000/linkdesk/vexa89 took none of the data sent to it; it was "
                           "disconnected";
    // Only the arrival is posted, without the name and information that arrive would add. The row
    // exists all the same, as the next assertion shows.
    post(MSG_DEVICE_ARRIVED, kSocketId, make_ref<Device_arrived>(16, 0, 0, nullptr).into_param());
    ASSERT_NE(app->contentModel()->findCalculator(kSocketId), nullptr);
    // Taken after the arrival, so that only what the error and the departure do to the status bar
    // counts.
    const QString before = status();
    error(kSocketId, stalled);
    post(MSG_DEVICE_DEPARTED, kSocketId, 0);
    EXPECT_EQ(app->contentModel()->findCalculator(kSocketId), nullptr);
    EXPECT_EQ(status(), before);
    EXPECT_TRUE(errorBoxes().isEmpty());
}

// One kind of window, opened on the calculator's content and edited.
struct TEditCase {
    const char *what;
    // Has to leave the window with unsaved changes; gives null when the window did not open or is
    // of another kind.
    std::function<CCalcWindow *(CCalcTreeModel &, CCalcTreeModelItem &)> openAndEdit;
    // The files expected in the content folder, under the calculator's name, once the user chooses
    // to keep the edits.
    QStringList kept;
};

// Adds an unnamed child to the group and names it through the rename call of its kind. Groups
// other than notes and programs are treated as exam configurations, so a new kind needs a branch
// of its own. Null when the item has no content window.
CCalcWindow *newItemWindow(CCalcTreeModel &model, CCalcTreeModelItem &calc, TTreeGroup group, const QString &name)
{
    CCalcTreeModelItem *item = calc.group(group)->addContentChild(QString(), QString());
    const bool made = group == GroupNotes      ? model.renameNote(item, name, QString())
                      : group == GroupPrograms ? model.renameProgram(item, name, QString())
                                               : model.renameExamMode(item, name, QString());
    EXPECT_TRUE(made);
    // Opens the window only if the renaming has not already left one open.
    if (!item->windowOpen)
        model.openItem(&calc, item);
    return qobject_cast<CCalcWindow *>(item->window.data());
}

// The note has to stay first: the last test takes it by index and relies on its file name,
// Memo.vexanote.
const TEditCase kEditCases[] = {
    {"note",
     [](CCalcTreeModel &model, CCalcTreeModelItem &calc) -> CCalcWindow * {
         auto *window = qobject_cast<CNoteEditorWindow *>(newItemWindow(model, calc, GroupNotes, "Memo"));
         if (window)
             window->view()->setPlainText(QStringLiteral("Bring the protractor"));
         return window;
     },
     {QStringLiteral("Memo.vexanote")}},
    {"program",
     [](CCalcTreeModel &model, CCalcTreeModelItem &calc) -> CCalcWindow * {
         auto *window = qobject_cast<CProgramEditorWindow *>(newItemWindow(model, calc, GroupPrograms, "Trip"));
         if (window)
             window->view()->append(QStringLiteral("// the unsaved line"));
         return window;
     },
     {QStringLiteral("Trip.vexaprgm")}},
    {"exam configuration",
     [](CCalcTreeModel &model, CCalcTreeModelItem &calc) -> CCalcWindow * {
         auto *window = qobject_cast<CExamModeEditWindow *>(newItemWindow(model, calc, GroupExamModes, "Test 3"));
         // Toggled instead of set to a fixed value, so it is a change whatever the default is.
         if (window)
             window->eraseMemoryBox()->setChecked(!window->eraseMemoryBox()->isChecked());
         return window;
     },
     {QStringLiteral("Test 3.vexaexammode")}},
    {"lists",
     [](CCalcTreeModel &model, CCalcTreeModelItem &calc) -> CCalcWindow * {
         // Lists share one window that belongs to their group, so no item is created here. The
         // first cell belongs to L1, which is why L1's file is the one expected.
         model.openItem(&calc, calc.group(GroupList));
         auto *window = qobject_cast<CCalcGridWindow *>(calc.group(GroupList)->window.data());
         if (window)
             window->model()->setData(window->model()->index(0, 0), QStringLiteral("42"));
         return window;
     },
     {QStringLiteral("L1.vexalist")}},
};

TEST_F(CalculatorDeparture, UnsavedEditsAreOfferedToTheContentFolder)
{
    // Four kinds of window with two answers each make eight rounds in the same main window, so
    // each round has to clear up what the previous one left.
    for (const TEditCase &c : kEditCases) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(std::string(c.what) + (answer == QMessageBox::Yes ? " kept" : " let go"));
            CCalcTreeModelItem *calc = arrive(QStringLiteral("Room A"));
            ASSERT_NE(calc, nullptr);
            // Worked out while the calculator is listed, since its item is gone after the
            // departure.
            const QString mirror = calculatorFolder(app->folders(), calc->folderName());
            CCalcWindow *window = c.openAndEdit(*app->contentModel(), *calc);
            ASSERT_NE(window, nullptr);
            // A window without changes would close unasked, and the round would prove nothing.
            ASSERT_TRUE(window->isChanged());
            const QString kept = app->folders().content + QStringLiteral("/Room A");
            // Files kept in a Yes round would make the No round's check fail, and a folder still
            // in place could send the next copy to another name, such as "Room A 2".
            QDir(kept).removeRecursively();

            // Has to exist before the departure is posted, because the question comes up while
            // that message is being handled.
            BoxAnswerer boxes({answer});
            post(MSG_DEVICE_DEPARTED, kSocketId, 0);
            // No event loop runs here, so objects waiting for deferred deletion are deleted
            // explicitly before the next round.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(app->contentModel()->findCalculator(kSocketId), nullptr);
            ASSERT_EQ(boxes.texts.size(), 1) << "the edits are not lost without a word";
            EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Room A was disconnected with unsaved changes")))
                << boxes.texts[0].toStdString();
            for (const QString &file : c.kept) {
                // After No, the file must not have reached the content folder, so there is nothing
                // to compare.
                if (answer == QMessageBox::No) {
                    EXPECT_FALSE(QFile::exists(kept + QLatin1Char('/') + file));
                    continue;
                }
                QFile copy(kept + QLatin1Char('/') + file);
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << file.toStdString();
                // The mirror folder outlives the calculator's row. After Yes, it has to hold the
                // edited file as well, with the same bytes as the kept copy.
                QFile written(mirror + QLatin1Char('/') + file);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_EQ(copy.readAll(), written.readAll()) << "the calculator's own file of the edits";
            }
            if (answer == QMessageBox::Yes) {
                // The user is told where the edits went: the message has to contain the folder's
                // path.
                EXPECT_TRUE(status().contains(kept)) << status().toStdString();
            }
        }
    }
}

TEST_F(CalculatorDeparture, KeptEditsNeverReplaceAFileOfTheContentFolder)
{
    CCalcTreeModelItem *calc = arrive(QStringLiteral("Room A"));
    ASSERT_NE(calc, nullptr);
    // The same folder and file name that the kept note would take, which forces the collision.
    const QString earlier = app->folders().content + QStringLiteral("/Room A/Memo.vexanote");
    QDir().mkpath(QFileInfo(earlier).path());
    {
        // The inner block closes the file, so its bytes are on disk before the departure is
        // handled.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    ASSERT_NE(kEditCases[0].openAndEdit(*app->contentModel(), *calc), nullptr);
    BoxAnswerer boxes({QMessageBox::Yes});
    post(MSG_DEVICE_DEPARTED, kSocketId, 0);
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
    // The whole folder gets a new name, not the single file: the edits go to "Room A 2" and the
    // file keeps its own name.
    EXPECT_TRUE(QFile::exists(app->folders().content + QStringLiteral("/Room A 2/Memo.vexanote")));

    // An unchanged window closes without a question.
    calc = arrive(QStringLiteral("Room A"));
    CCalcWindow *window = kEditCases[0].openAndEdit(*app->contentModel(), *calc);
    ASSERT_NE(window, nullptr);
    // Saving clears the unsaved state, so this departure has nothing to ask about.
    ASSERT_TRUE(window->save());
    post(MSG_DEVICE_DEPARTED, kSocketId, 0);
    // The answerer is still the one from above and its count runs on: 1 is the earlier question,
    // and a second one would make it 2.
    EXPECT_EQ(boxes.texts.size(), 1);
}

} // namespace
