// Exam mode Start, Stop and Reset from configuration items, with the exam
// state block read back from the recorded messages.
#include "source/desktop/classroom/exam_mode_start.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QSignalSpy>
#include <QWidget>

namespace {

// One exam-mode message: [234][version][u32 length][state][6 clock bytes].
struct TExamMessage {
    // The device id the message was addressed to, which lets a test tell several calculators
    // apart.
    std::string id;
    // The state block alone: header and clock bytes are cut off, so the blocks of two sends can be
    // compared whole.
    Bytes state;
};

// Reads a little-endian number by walking from its highest byte down, shifting what it has by 8
// each time. Bytes 0x18, 0x15 and then zeros give 0x1518, which is 5400. A size above 8 would push
// the high bytes out of the result, and at() throws when the block is too short.
std::uint64_t readLe(const Bytes &bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + std::size_t(i));
    return value;
}

class ExamModeStart : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        // A fatal failure here makes the test framework skip the test body, so the tests use calc
        // without checking it again.
        ASSERT_NE(calc, nullptr);
        // The transfer works on the fixture's model, whichever model the configuration item comes
        // from. The test with the local calculator depends on this.
        transfer.model = &model;
        transfer.link = &protocol;
        transfer.paceMs = 0;
    }
    // A configuration stored in the calculator and its item.
    CCalcTreeModelItem *addConfig(CCalcTreeModelItem *calculator, const QString &name, std::uint16_t timeout,
                                  std::uint8_t options, const char16_t *password)
    {
        ExamConfig config;
        config.Init(reinterpret_cast<const char16_t *>(name.utf16()));
        config.SetTimeout(timeout);
        config.SetOptions(options);
        config.SetPassword(password);
        // Two features far apart, so that both the first byte and a late byte of the feature bits
        // get checked.
        config.SetDisabled(3, true);
        config.SetDisabled(1000, true);
        EXPECT_TRUE(calculator->context->saveExamMode(name.toStdU16String(), config));
        calculator->context->detach();
        return calculator->group(GroupExamModes)->addContentChild(name, QString());
    }
    // The exam-mode messages sent since the last call; other messages go.
    std::vector<TExamMessage> examMessages()
    {
        std::vector<TExamMessage> out;
        for (const Recorded_message &m : manager.messages()) {
            if (m.code != MSG_SEND)
                continue;
            auto *d = payload_of<Device_data>(m.param);
            const Bytes bytes(d->bytes(), d->bytes() + d->size());
            if (bytes.at(0) != CMD_EXAM_MODE)
                continue;
            EXPECT_EQ(bytes.size(), LINK_HEAD_SIZE + ExamStateBlockBytes + 6);
            // The length in the header is big-endian, unlike the numbers inside the state block,
            // which readLe takes low byte first.
            const std::uint32_t length = std::uint32_t(bytes.at(2)) << 24 | std::uint32_t(bytes.at(3)) << 16 |
                                         std::uint32_t(bytes.at(4)) << 8 | bytes.at(5);
            // The length counts the state block and the 6 clock bytes, but not the header itself.
            EXPECT_EQ(length, ExamStateBlockBytes + 6);
            out.push_back({m.device_id, Bytes(bytes.begin() + LINK_HEAD_SIZE,
                                               bytes.begin() + std::ptrdiff_t(LINK_HEAD_SIZE + ExamStateBlockBytes))});
        }
        // Released only after the loop has copied the bytes out. The next call then sees just what
        // was sent after this one.
        manager.release_all();
        return out;
    }

    CCalcTreeModelItem *calc = nullptr;
    TCalcTransfer transfer;
};

TEST_F(ExamModeStart, StartWithoutAPasswordShowsTheMessageAndSendsNothing)
{
    CCalcTreeModelItem *item = addConfig(calc, QStringLiteral("Quiz"), 30, 0, u"");
    BoxAnswerer boxes;
    StartExamMode(model, item->index(), transfer);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The password is invalid: a password has 1 to 31 characters, "
                                                       "and Quiz has none. Give the configuration a password first.")});
    EXPECT_EQ(boxes.titles, QStringList{QString()});
    EXPECT_TRUE(examMessages().empty());

    // Stop needs no password: active 0 and an all-zero password field.
    StopExamMode(model, item->index(), transfer);
    const std::vector<TExamMessage> stop = examMessages();
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].state.at(0), 0);
    // The password field is 64 bytes at offset 24: room for 31 UTF-16 characters and a closing
    // zero.
    EXPECT_EQ(Bytes(stop[0].state.begin() + 24, stop[0].state.begin() + 88), Bytes(64, 0));
    // Still the one box from the refused Start, so Stop showed none.
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(ExamModeStart, TheBlockCarriesDurationOptionsPasswordFeaturesAndOneIdentity)
{
    CCalcTreeModelItem *item = addConfig(calc, QStringLiteral("Final"), 90, 5, u"s3cret");
    StartExamMode(model, item->index(), transfer);
    StartExamMode(model, item->index(), transfer);
    StopExamMode(model, item->index(), transfer);
    const std::vector<TExamMessage> messages = examMessages();
    ASSERT_EQ(messages.size(), 3u);
    const Bytes &start = messages[0].state;
    EXPECT_EQ(messages[0].id, calc->deviceId);
    EXPECT_EQ(start.at(0), 1);
    EXPECT_EQ(start.at(1), 5);
    // The timeout is set in minutes and sent in seconds: 90 * 60 = 5400.
    EXPECT_EQ(readLe(start, 8, 8), 5400u);
    EXPECT_EQ(readLe(start, 16, 8), ComputeExamIdentity());
    Bytes password(64, 0);
    // UTF-16 with the low byte first: an ASCII character fills the even byte and leaves the odd
    // one zero.
    for (int i = 0; i < 6; ++i)
        password[std::size_t(2 * i)] = std::uint8_t(u"s3cret"[i]);
    EXPECT_EQ(Bytes(start.begin() + 24, start.begin() + 88), password);
    Bytes features(ExamFeatureBytes, 0);
    // Feature n is bit n % 8 of byte n / 8. Feature 3 is therefore 0x08 in byte 0, and feature
    // 1000 is bit 0 of byte 125.
    features[0] = 0x08;
    features[1000 / 8] = std::uint8_t(1u << (1000 % 8));
    EXPECT_EQ(Bytes(start.begin() + 88, start.end()), features);
    // Every run from this PC carries the same identity; another name another.
    EXPECT_EQ(messages[1].state, start);
    EXPECT_EQ(messages[2].state.at(0), 0);
    EXPECT_EQ(readLe(messages[2].state, 16, 8), ComputeExamIdentity());
    EXPECT_NE(ExamIdentityOfName(u"ROOM-12"), ExamIdentityOfName(u"ROOM-13"));
}

TEST_F(ExamModeStart, FromTheLocalCalculatorEveryConnectedCalculatorStarts)
{
    connect("calc-2", QStringLiteral("Bob"));
    connect("calc-3", QStringLiteral("Carol"));
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLink(&protocol);
    local.setLocal(true);
    // The configuration belongs to the local root, which is no connected calculator. The
    // recipients come from the transfer's model instead.
    CCalcTreeModelItem *item = addConfig(local.rootItem(), QStringLiteral("Final"), 90, 5, u"pw");
    manager.release_all();
    QSignalSpy maximum(&local, &CCalcTreeModel::progressMaximum);
    QSignalSpy steps(&local, &CCalcTreeModel::progressStep);
    StartExamMode(local, item, transfer);
    std::vector<std::string> ids;
    for (const TExamMessage &m : examMessages()) {
        ids.push_back(m.id);
        EXPECT_EQ(m.state.at(0), 1);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"calc-1", "calc-2", "calc-3"}));
    ASSERT_EQ(maximum.size(), 2);
    // The bar is given the number of calculators first and -1 once the run is over.
    EXPECT_EQ(maximum.at(0).at(0).toInt(), 3);
    EXPECT_EQ(maximum.at(1).at(0).toInt(), -1);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps.at(2).at(0).toInt(), 3);

    // With nobody connected: the bar's maximum 0, nothing sent.
    model.clear();
    // A spy keeps adding up signals, so without this the size below would be 4 and the first entry
    // the earlier run's 3.
    maximum.clear();
    StartExamMode(local, item, transfer);
    EXPECT_TRUE(examMessages().empty());
    ASSERT_EQ(maximum.size(), 2);
    EXPECT_EQ(maximum.at(0).at(0).toInt(), 0);
}

TEST_F(ExamModeStart, ResetClosesTheWindowWritesTheDefaultsAndSendsTheRecord)
{
    CCalcTreeModelItem *item = addConfig(calc, QStringLiteral("Final"), 90, 5, u"pw");
    // Allocated with new and never deleted here, because WA_DeleteOnClose makes the window delete
    // itself when closed.
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    item->window = window;
    item->windowOpen = true;
    QPointer<QWidget> watch(window);
    // Empties the record of sent messages, leaving only those of the reset to be counted below.
    sent();
    ResetExamConfig(model, item);
    // A window closed with WA_DeleteOnClose is deleted through a posted event. No event loop runs
    // in this test, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()) << "the open window closed";
    EXPECT_FALSE(item->windowOpen);
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 11);
    EXPECT_EQ(messages[0].name, u"Final");
    // Fatal on a wrong size, so that ReadBytes below gets a full record.
    ASSERT_EQ(messages[0].data.size(), ExamConfigBytes);
    ExamConfig reset;
    reset.ReadBytes(messages[0].data.data(), messages[0].data.size());
    EXPECT_EQ(reset.timeout, 15);
    EXPECT_EQ(reset.options, 0);
    EXPECT_EQ(reset.password[0], u'\0');
    EXPECT_FALSE(reset.IsDisabled(3));
    // What the calculator's file now holds.
    calc->context->select();
    g_system->LoadExamModes();
    const ExamConfig *stored = calc->context->findExamMode(u"Final");
    // Detached before the fatal check, which returns from the test when it fails and would
    // otherwise leave the context selected.
    calc->context->detach();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->timeout, 15);
}

} // namespace
