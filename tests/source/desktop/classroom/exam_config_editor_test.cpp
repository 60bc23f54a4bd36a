// The exam-mode configuration editor: the feature tree's marks and the
// bits they save, the options and time-out shown and saved, the password
// field, Start and Stop, and a picture of the window.
#include "source/desktop/classroom/exam_config_editor.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Drives CExamModeEditWindow through its widgets and checks what it stores and sends. Most tests
// store a configuration named Final with addConfig, open a window on it with setup, change marks
// or fields, and then read the stored record back with saved or count the exam messages on the
// recorded link. The window edits an item of the model given to setup, while the calculators it
// addresses when that model is local come from transfer.model. The tests use this to edit a local
// configuration with two calculators connected, or with none.
class ExamEditorTest : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        ASSERT_NE(calc, nullptr);
        transfer.model = &model;
        transfer.link = &protocol;
        transfer.paceMs = 0;
    }
    // A configuration needs both parts made here: the record in the calculator's context and a
    // tree item of the same name. An item without its record gives an empty window, as the test
    // with "Gone" shows.
    CCalcTreeModelItem *addConfig(CCalcTreeModelItem *calculator, std::uint16_t timeout, std::uint8_t options,
                                  const char16_t *password, std::initializer_list<int> disabled = {})
    {
        ExamConfig config;
        config.Init(u"Final");
        config.SetTimeout(timeout);
        config.SetOptions(options);
        config.SetPassword(password);
        for (int n : disabled)
            config.SetDisabled(n, true);
        EXPECT_TRUE(calculator->context->saveExamMode(u"Final", config));
        calculator->context->detach();
        return calculator->group(GroupExamModes)->addContentChild(QStringLiteral("Final"), QString());
    }
    // The configuration as the calculator's context now holds it.
    ExamConfig saved(CCalcTreeModelItem *calculator)
    {
        calculator->selectContext();
        // Copied by value before the context is detached, because findExamMode returns a pointer
        // to what the context holds. The result is not checked for null, so Final must have been
        // stored first.
        ExamConfig copy = *calculator->context->findExamMode(u"Final");
        calculator->context->detach();
        return copy;
    }
    QTreeWidgetItem *itemOf(CExamModeEditWindow &window, int number)
    {
        QTreeWidgetItem *item = window.findFeatureItem(number);
        EXPECT_NE(item, nullptr) << number;
        return item;
    }
    // Counts the exam messages since the last reading. Other recorded messages are dropped along
    // with them, so each call starts the next count at zero.
    int examMessages()
    {
        int count = 0;
        for (const TSentMessage &m : sent())
            count += m.command == CMD_EXAM_MODE;
        return count;
    }

    CCalcTreeModelItem *calc = nullptr;
    TCalcTransfer transfer;
};

TEST_F(ExamEditorTest, GroupsCheckTheirMembersAndSaveTheirBits)
{
    CCalcTreeModelItem *item = addConfig(calc, 30, 0, u"pw");
    CExamModeEditWindow window;
    window.setup(&model, calc, item, transfer);
    QTreeWidgetItem *usb = itemOf(window, 8);
    ASSERT_EQ(usb->childCount(), 2);
    // Set after setup so that the star can be checked against a known title: it appears with the
    // first change and goes when the window is saved.
    window.setWindowTitle(QStringLiteral("Ann : exam"));
    usb->setCheckState(0, Qt::Checked);
    EXPECT_EQ(itemOf(window, 11)->checkState(0), Qt::Checked);
    EXPECT_EQ(itemOf(window, 12)->checkState(0), Qt::Checked);
    EXPECT_TRUE(window.isChanged());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ann : exam*"));
    EXPECT_TRUE(window.save());
    ExamConfig config = saved(calc);
    EXPECT_TRUE(config.IsDisabled(8) && config.IsDisabled(11) && config.IsDisabled(12));
    EXPECT_FALSE(window.isChanged());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ann : exam"));
    EXPECT_GE(sentSummary().size(), 1) << "a calculator's window sends the configuration";

    // With 11 still marked and 12 cleared, their parent 8 is only partly checked, and a partly
    // checked group saves its own bit as clear. Of the three bits only 11 stays set.
    itemOf(window, 12)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(usb->checkState(0), Qt::PartiallyChecked);
    window.save();
    config = saved(calc);
    EXPECT_TRUE(config.IsDisabled(11));
    EXPECT_FALSE(config.IsDisabled(8));
    EXPECT_FALSE(config.IsDisabled(12));
}

TEST_F(ExamEditorTest, TheMathBranchLeavesBitZeroToSystemApps)
{
    for (bool systemApps : {false, true}) {
        CCalcTreeModelItem *item = addConfig(calc, 30, 0, u"pw", {});
        CExamModeEditWindow window;
        window.setup(&model, calc, item, transfer);
        QTreeWidgetItem *math = window.featureTree()->topLevelItem(window.featureTree()->topLevelItemCount() - 1);
        ASSERT_EQ(math->text(0), QStringLiteral("Mathematics"));
        ASSERT_GT(math->childCount(), 0);
        // The Mathematics branch carries NoFeature in place of a feature number, so it has no bit
        // of its own to save.
        EXPECT_EQ(math->data(0, Qt::UserRole).toInt(), CExamModeEditWindow::NoFeature);
        for (int i = 0; i < math->childCount(); ++i)
            EXPECT_GT(math->child(i)->childCount(), 0) << "no empty category shows";
        // The two branches always get opposite marks. In the first pass Mathematics is checked and
        // System Apps is not, so a set bit 0 would have come from the wrong branch; in the second
        // pass only System Apps can set it.
        math->setCheckState(0, systemApps ? Qt::Unchecked : Qt::Checked);
        window.featureTree()->topLevelItem(0)->setCheckState(0, systemApps ? Qt::Checked : Qt::Unchecked);
        window.save();
        EXPECT_EQ(saved(calc).IsDisabled(0), systemApps) << "bit 0 is System Apps' alone";
        // Takes the item out of the tree again, as the next pass adds its own Final.
        calc->group(GroupExamModes)->removeRow(item->row());
    }
}

TEST_F(ExamEditorTest, OptionsTimeoutAndPasswordShowAndSave)
{
    // 0x0C sets both angle bits, 0x04 and 0x08. The window shows that as entry 2, and saving
    // writes entry 2 back as 0x04 alone, so even a save without changes tidies the angle bits.
    CCalcTreeModelItem *item = addConfig(calc, 90, 0x0C | ExamOptionLights, u"s3cret");
    CExamModeEditWindow window;
    window.setup(&model, calc, item, transfer);
    EXPECT_EQ(window.angleList()->currentIndex(), 2) << "both angle bits show Degrees";
    EXPECT_TRUE(window.blinkLedBox()->isChecked());
    EXPECT_FALSE(window.eraseMemoryBox()->isChecked());
    EXPECT_EQ(window.timeoutList()->currentData().toInt(), 90) << "a time-out of another program is shown";
    EXPECT_EQ(window.timeoutList()->itemText(2), QStringLiteral("1 Hour"));
    EXPECT_EQ(window.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.passwordField()->maxLength(), 31);
    EXPECT_EQ(window.passwordField()->text(), QStringLiteral("s3cret"));
    window.save();
    ExamConfig config = saved(calc);
    EXPECT_EQ(config.options, 0x04 | ExamOptionLights);
    EXPECT_EQ(config.timeout, 90) << "and kept unless changed";

    window.timeoutList()->setCurrentIndex(window.timeoutList()->findData(480));
    window.angleList()->setCurrentIndex(1);
    window.eraseMemoryBox()->setChecked(true);
    // QLineEdit cuts text to its maximum length, so 40 characters become 31. Reading the record
    // back as a string also relies on a terminating zero after the 31st.
    window.passwordField()->setText(QString(40, QLatin1Char('x')));
    window.save();
    config = saved(calc);
    EXPECT_EQ(config.timeout, 480);
    EXPECT_EQ(config.options, ExamOptionRadians | ExamOptionLights | ExamOptionEraseMemory);
    EXPECT_EQ(std::u16string(config.password), std::u16string(31, u'x'));
}

TEST_F(ExamEditorTest, StartRefusesAnEmptyPasswordAndGoesToItsTargets)
{
    CCalcTreeModelItem *item = addConfig(calc, 30, 0, u"");
    CExamModeEditWindow window;
    window.setup(&model, calc, item, transfer);
    sent();
    {
        // Has to be alive during the click, because the refusal is shown while the click is being
        // handled.
        BoxAnswerer boxes;
        window.startButton()->click();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The password is invalid: a password has 1 to 31 characters, "
                                                       "and Final has none. Give the configuration a password first.")});
    }
    EXPECT_EQ(examMessages(), 0);
    // Stop is sent although the password is still empty; only Start insists on one.
    window.stopButton()->click();
    EXPECT_EQ(examMessages(), 1);
    // Typed but not saved: Start goes by what the field holds now, which is why it succeeds here
    // and the window still counts as changed.
    window.passwordField()->setText(QStringLiteral("pw"));
    window.startButton()->click();
    EXPECT_EQ(examMessages(), 1);
    EXPECT_TRUE(window.isChanged()) << "Start does not clear the changed mark";
    EXPECT_EQ(window.examTargets(), QStringList{QString::fromStdString(calc->deviceId)});

    connect("calc-2", QStringLiteral("Bob"));
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLink(&protocol);
    local.setLocal(true);
    CCalcTreeModelItem *localItem = addConfig(local.rootItem(), 30, 0, u"pw");
    CExamModeEditWindow localWindow;
    localWindow.setup(&local, local.rootItem(), localItem, transfer);
    EXPECT_TRUE(localWindow.isLocal());
    // Both targets come from transfer.model, where calc-1 and calc-2 are connected. The
    // calculator's own window above addressed just the one it belongs to.
    EXPECT_EQ(localWindow.examTargets().size(), 2) << "a local window addresses every connected calculator";
    sent();
    localWindow.startButton()->click();
    EXPECT_EQ(examMessages(), 2);
    local.clear();
}

// A local configuration's Start with no calculator connected goes nowhere:
// it says so and leaves the configuration as it was, although the window
// shows another time-out.
TEST_F(ExamEditorTest, StartWithNoCalculatorConnectedStoresNothing)
{
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLink(&protocol);
    local.setLocal(true);
    // Stored with time-out 0, which the window shows as 15. If Start stored the window's values
    // before looking for targets, the record would then read 15, and the last check would catch
    // it.
    CCalcTreeModelItem *localItem = addConfig(local.rootItem(), 0, 0, u"pw");
    CCalcTreeModel none;
    TCalcTransfer nowhere = transfer;
    nowhere.model = &none;
    CExamModeEditWindow window;
    window.setup(&local, local.rootItem(), localItem, nowhere);
    ASSERT_EQ(window.timeoutList()->currentData().toInt(), 15);
    ASSERT_TRUE(window.examTargets().isEmpty());
    // The spy listens to the model being edited, not to the empty one that supplies the targets.
    QSignalSpy status(&local, &CCalcTreeModel::statusText);
    sent();
    {
        BoxAnswerer boxes;
        window.startButton()->click();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(examMessages(), 0);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Exam mode not started with Final: no calculator is connected"));
    EXPECT_EQ(saved(local.rootItem()).timeout, 0) << "nothing stored";
    local.clear();
}

TEST_F(ExamEditorTest, TheModelOpensTheWindowOnAConfigurationItem)
{
    CCalcTreeModelItem *item = addConfig(calc, 30, 0, u"pw");
    CCalcTreeModel::setWindowFactory(KindExamMode, openExamModeEditWindow);
    model.openItem(calc, item);
    // The factory is held by the class and not by one model, so it is taken back right after the
    // opening, before an assertion can end the test early.
    CCalcTreeModel::setWindowFactory(KindExamMode, nullptr);
    auto *window = qobject_cast<CExamModeEditWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->record(), nullptr);
    EXPECT_FALSE(window->isLocal());
    item->closeWindow();
    // No event loop runs here to carry out deferred deletes, so they are sent by hand while the
    // model and its item still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ExamEditorTest, AMissingConfigurationLeavesTheWindowEmpty)
{
    CCalcTreeModelItem *item = calc->group(GroupExamModes)->addContentChild(QStringLiteral("Gone"), QString());
    CExamModeEditWindow window;
    window.setup(&model, calc, item, transfer);
    EXPECT_EQ(window.widget(), nullptr);
    EXPECT_EQ(window.record(), nullptr);
    // With no record there is nothing to store, and save reports success and not a failure.
    EXPECT_TRUE(window.save());
}

TEST_F(ExamEditorTest, PictureOfTheWindow)
{
    // Group 8 is stored with both its members, 11 and 12, so it must load as fully checked and not
    // partly. The checks after the picture confirm that the marks shown come from the stored bits.
    CCalcTreeModelItem *item = addConfig(calc, 60, ExamOptionEraseMemory, u"pw", {11, 12, 8, 3});
    CExamModeEditWindow window;
    window.setup(&model, calc, item, transfer);
    window.featureTree()->expandAll();
    window.resize(520, 720);
    window.show();
    // Lets the pending show and layout events run, so the picture has the window at its final
    // size.
    QApplication::processEvents();
    const QString folder = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/exam_editor.png")));
    EXPECT_EQ(itemOf(window, 8)->checkState(0), Qt::Checked);
    EXPECT_EQ(itemOf(window, 3)->checkState(0), Qt::Checked);
}

} // namespace
