// Sending content to calculators: the sending worker takes each dropped
// file to every target in turn, every message carries its calculator's
// protocol version, apps and exam configurations go to lists of
// calculators at a steady pace, and drops on the tree pick their targets.
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>

namespace {

// Sends content to several calculators and checks who gets which message, in what order and with
// what progress signals. The fixture connects calc-1 to calc-3, with a lower protocol version for
// calc-3, and write() returns a file's URL in the form a drop carries. The tests call the model
// directly and read the outcome from sent(), from signal spies or from the boxes that BoxAnswerer
// recorded. Reading sent() is expected to empty it for the next step.
class Sending : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        for (int i = 1; i <= 3; ++i) {
            const std::string id = "calc-" + std::to_string(i);
            connect(id, QStringLiteral("C%1").arg(i));
            // What each calculator announced.
            host.versions[id] = i == 3 ? 1 : 2;
        }
        files = store.dir.path() + QStringLiteral("/files");
        QDir().mkpath(files);
    }
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(files + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    QString files;
};

TEST_F(Sending, EachFileGoesToEveryTargetBeforeTheNext)
{
    // The text file stands between the two programs to show that a file of no known kind is passed
    // over without ending the run.
    const QList<QUrl> urls{write(QStringLiteral("One.vexaprgm"), ""), write(QStringLiteral("skip.txt"), "x"),
                           write(QStringLiteral("Two.vexaprgm"), "")};
    model.sendFilesToCalculators(urls, {"calc-1", "calc-2", "calc-3"});
    QStringList order;
    for (const TSentMessage &m : sent()) {
        order << QString::fromStdString(m.id) + QLatin1Char(':') + QString::fromStdU16String(m.name);
        EXPECT_EQ(m.version, m.id == "calc-3" ? 1 : 2) << m.id;
    }
    EXPECT_EQ(order, (QStringList{"calc-1:One", "calc-2:One", "calc-3:One", "calc-1:Two", "calc-2:Two",
                                  "calc-3:Two"}));
}

TEST_F(Sending, AnAppPartAloneIsRefusedWithABox)
{
    // Declared before the first send, so that the box this send raises is recorded.
    BoxAnswerer boxes;
    model.sendFilesToCalculators({write(QStringLiteral("Ap.vexaappnote"), "n")}, {"calc-1"});
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("App Send Error")});
    EXPECT_EQ(boxes.texts,
              QStringList{QStringLiteral("You must send an vexaapp file to send an application.\n\nAp.vexaappnote")});
    // Together with its app file the app goes once.
    model.sendFilesToCalculators({write(QStringLiteral("Ap.vexaappnote"), "n"), write(QStringLiteral("Ap.vexaapp"), "a")},
                                 {"calc-1"});
    EXPECT_EQ(sentSummary(), QStringList{"247:2:Ap"});
    // Still one: with the app file in the same drop, the note beside it raises no second box.
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(Sending, AnAppToTwoCalculatorsStepsTheBarOncePerCalculator)
{
    CCalcTreeModelItem *calc = model.findCalculator("calc-1");
    // The ampersand belongs to the name and must reach the message unchanged.
    CCalcTreeModelItem *function = calc->group(GroupApps)->addContentChild(QStringLiteral("&Function"), QString());
    QSignalSpy maximum(&model, &CCalcTreeModel::progressMaximum);
    QSignalSpy steps(&model, &CCalcTreeModel::progressStep);
    model.sendAppItem(function, {QStringLiteral("calc-2"), QStringLiteral("calc-3")});
    EXPECT_EQ(sentSummary(), (QStringList{"247:2:&Function", "247:2:&Function"}));
    // The maximum is signalled twice: first the number of targets, 2, then -1 once the sending is
    // over.
    ASSERT_EQ(maximum.size(), 2);
    EXPECT_EQ(maximum.at(0).at(0).toInt(), 2);
    EXPECT_EQ(maximum.at(1).at(0).toInt(), -1) << "the bar is hidden at the end";
    EXPECT_EQ(steps.size(), 2);
    // An empty list sends the app back to its own calculator.
    model.sendAppItem(function, {});
    const std::vector<TSentMessage> back = sent();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].id, "calc-1");
    EXPECT_EQ(g_system, nullptr);
}

TEST_F(Sending, ExamConfigurationsGoWhole)
{
    CCalcTreeModelItem *calc = model.findCalculator("calc-1");
    // sendExamConfig gets only a name and the targets, so the configuration has to come from the
    // selected calculator. The context therefore stays selected until both sends are done.
    calc->selectContext();
    model.sendExamConfig(u"Nothing", {QStringLiteral("calc-2")});
    EXPECT_TRUE(sent().empty()) << "a configuration the calculator lacks is not sent";
    ExamConfig config;
    config.Init(u"Quiz");
    calc->context->saveExamMode(u"Quiz", config);
    model.sendExamConfig(u"Quiz", {QStringLiteral("calc-2")});
    calc->context->detach();
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 11);
    EXPECT_EQ(messages[0].data.size(), ExamConfigBytes);
}

TEST_F(Sending, TargetsAndDrops)
{
    // The three connected calculators hold rows 0 to 2, so the local one lands in row 3. It must
    // not show up among the targets.
    model.appendRow(new CCalcTreeModelItem(QStringLiteral("Local"), KindCalculator, LocalCalculatorId));
    model.item(3)->setData(QString::fromLatin1(LocalCalculatorId), Qt::UserRole);
    QStringList targets;
    model.targetCalculators(targets);
    EXPECT_EQ(targets, (QStringList{"calc-1", "calc-2", "calc-3"}));
    model.setMonitorTargets([] { return QStringList{QStringLiteral("calc-2")}; });
    // The list still holds three names from the call before; the result must replace them, not add
    // to them.
    model.targetCalculators(targets);
    EXPECT_EQ(targets, QStringList{"calc-2"});

    // QSignalSpy can record an argument only if its type is known to the meta-object system, so
    // the pointer type is registered before the spy is made.
    qRegisterMetaType<const QMimeData *>();
    QSignalSpy drops(&model, &CCalcTreeModel::DragSend);
    QMimeData data;
    data.setUrls({write(QStringLiteral("P.vexaprgm"), "")});
    EXPECT_EQ(model.mimeTypes(), QStringList{"text/uri-list"});
    const CCalcTreeModelItem *notes = model.findCalculator("calc-3")->group(GroupNotes);
    // Both drops return false and yet both are acted on, as the two DragSend signals show.
    EXPECT_FALSE(model.dropMimeData(&data, Qt::CopyAction, -1, -1, notes->index()));
    EXPECT_FALSE(model.dropMimeData(&data, Qt::CopyAction, -1, -1, QModelIndex()));
    ASSERT_EQ(drops.size(), 2);
    // A drop on a group goes to the calculator that holds it, calc-3. A drop on no item falls back
    // to the monitor's targets set above, calc-2.
    EXPECT_EQ(drops.at(0).at(1).value<QList<std::string>>(), QList<std::string>{"calc-3"});
    EXPECT_EQ(drops.at(1).at(1).value<QList<std::string>>(), QList<std::string>{"calc-2"});
}

} // namespace
