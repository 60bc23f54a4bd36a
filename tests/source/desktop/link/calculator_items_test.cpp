// Connected calculators in the content tree: the greeting sent on arrival,
// the information answer that names the item, gives it a folder and builds
// its groups, loading the content on expansion, and the storing of what the
// calculator sends.
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/received_content.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/recording_target.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the flattened bytes of an object as a vector. FlattenObjectToNew hands back a buffer it
// allocated, so the bytes are copied out before the buffer is freed. The object itself is not
// released here: the caller keeps its reference and must drop it when done.
Bytes flat(TVexaObj *obj)
{
    std::uint32_t size = 0;
    std::uint8_t *buffer = nullptr;
    FlattenObjectToNew(obj, &size, &buffer);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Overwrites four bytes in place, most significant first: 0x01020304 at offset 0 becomes 01 02 03
// 04. The vector is not grown, so at + 4 must not exceed its size. The app tests use it to falsify
// the lengths inside otherwise genuine app data.
void putU32BE(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

class CalculatorItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders lie in the private store, and the firmware's file root is moved to the
        // calculators folder among them, because each firmware system opens its files by a folder
        // name relative to that root. Both must be in place before a test adds a calculator.
        folders = makeContentFolders(store.work(), 1, false);
        SetHostFileRoot(folders.calculators.toStdString());
        model.setFolders(folders);
        model.setLink(&protocol);
    }
    void TearDown() override
    {
        // The model is emptied while the file root still points at the private folder, so firmware
        // systems that go with their items do not act on the shared test root. The root outlives
        // the fixture and has to be put back for the tests that run next.
        model.clear();
        SetHostFileRoot(TestHostRoot());
    }

    // What was sent: "s<first byte>" for a message, "b<value>" for a
    // link-busy notice.
    QStringList sent()
    {
        // Messages with other codes are skipped, so a test sees just the order of sends and busy
        // notices, for example "b2", "s249".
        QStringList out;
        for (const Recorded_message &m : manager.messages()) {
            if (m.code == MSG_SEND)
                out << QStringLiteral("s%1").arg(payload_of<Device_data>(m.param)->bytes()[0]);
            else if (m.code == MSG_LINK_BUSY)
                out << QStringLiteral("b%1").arg(m.param);
        }
        // Reading also empties the recording. Each call therefore reports what was posted since
        // the previous one, and a bare call to sent() serves to discard earlier traffic.
        manager.release_all();
        return out;
    }

    // Takes a calculator through arrival, name and information answer, in that order: the folder
    // is chosen during the information answer and is derived from the name, so the name has to be
    // there first. The messages caused on the way are dropped. The returned item belongs to the
    // model.
    CCalcTreeModelItem *connect(const std::string &id, const QString &name, const QString &serial = QStringLiteral("SN1"))
    {
        model.addCalculator(id, true, false);
        model.setCalculatorName(id, name);
        model.setCalculatorInfo(id, 0x20140331, 0, 6026, QStringLiteral("1.0"), serial);
        manager.release_all();
        return model.findCalculator(id);
    }

    // The app object data of the built-in Function app, as a calculator sends it.
    Bytes appData()
    {
        // The calculator must already be connected, since its context is created by the
        // information answer. The context is made current for the call because LinkObjectData
        // works on the current firmware system, and is detached afterwards so that none stays
        // current.
        CCalcTreeModelItem *calc = model.findCalculator(kCalculatorId);
        calc->selectContext();
        Bytes data;
        EXPECT_TRUE(LinkObjectData(u"&Function", 2, data));
        calc->context->detach();
        return data;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // model goes before the protocol it was linked to, the protocol goes before the manager and
    // host it points to, and the private store outlives them all.
    PrivateSettings store;
    ContentFolders folders;
    Recording_target manager;
    Recording_host host;
    Calc_protocol protocol{&manager, &host};
    CCalcTreeModel model;
};

TEST_F(CalculatorItems, ArrivalGreetsAndTheInformationAnswerNamesAndBuilds)
{
    model.addCalculator(kCalculatorId, false, false);
    CCalcTreeModelItem *calc = model.findCalculator(kCalculatorId);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->text(), QStringLiteral("Vexa Orvane ..."));
    EXPECT_EQ(calc->data(Qt::UserRole).toString(), QString::fromStdString(kCalculatorId));
    // Hello, information, protocol reset, then the clock inside a bulk notice.
    EXPECT_EQ(sent(), (QStringList{"s255", "s250", "s254", "b2", "s231", "b1"}));

    model.onShortMessage(kCalculatorId, 189);
    model.setCalculatorName(kCalculatorId, QStringLiteral("A.B/C"));
    // The tree shows the calculator's own name; only its folder is plain.
    EXPECT_EQ(calc->text(), QStringLiteral("A.B/C"));
    EXPECT_TRUE(calc->infoReceived);
    EXPECT_EQ(sent(), (QStringList{"s252"}));
    model.setCalculatorInfo(kCalculatorId, 0x20140331, 0, 6026, QStringLiteral("1.0"), QStringLiteral("SN1"));
    // Here the dot and the slash each turn into an underscore, so "A.B/C" gives "A_B_C", a single
    // folder level instead of a folder C inside A.B.
    EXPECT_EQ(calc->folderName(), QStringLiteral("A_B_C"));
    EXPECT_EQ(calc->appRevision, 6026);
    ASSERT_NE(calc->context, nullptr);
    // The firmware system must carry the same folder name as the tree item. If the two differed,
    // files written by the firmware and files looked up by the tree would end up in different
    // places.
    EXPECT_EQ(std::string(calc->context->System()->folderName), "A_B_C");
    EXPECT_TRUE(QFileInfo(folders.calculators + QStringLiteral("/A_B_C")).isDir());
    std::vector<int> kinds;
    for (int row = 0; row < calc->rowCount(); ++row)
        kinds.push_back(calc->child(row)->kind);
    EXPECT_EQ(kinds, (std::vector<int>{KindRealGroup, KindComplexGroup, KindListGroup, KindMatricesGroup,
                                       KindProgramsGroup, KindNotesGroup, KindAppsGroup, KindExamModesGroup}));
    EXPECT_EQ(g_system, nullptr) << "no calculator stays current";

    // An empty name after the emulator's hello reply.
    model.setCalculatorName(kCalculatorId, QString());
    EXPECT_EQ(calc->text(), QStringLiteral("Vexa Orvane Emulated"));

    model.removeCalculator(kCalculatorId);
    EXPECT_EQ(model.findCalculator(kCalculatorId), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(CalculatorItems, ExpandingAsksForInformationThenTheListOnce)
{
    model.addCalculator(kCalculatorId, true, false);
    // Discards the greeting, so the next check sees what the expansion alone sends.
    sent();
    CCalcTreeModelItem *calc = model.findCalculator(kCalculatorId);
    // Without an information answer there is no context to load content into, so this expansion
    // repeats the information request and does not ask for the list yet.
    model.onItemExpanded(calc->index());
    EXPECT_EQ(sent(), (QStringList{"s250"}));
    model.setCalculatorName(kCalculatorId, QStringLiteral("Bob"));
    model.setCalculatorInfo(kCalculatorId, 0, 0, 1, QString(), QStringLiteral("SN"));
    sent();
    EXPECT_EQ(calc->text(), QStringLiteral("Bob"));
    // With the information there, expanding asks for the content list. The busy notice "b2" comes
    // before the request and is matched by "b1" once the list is done; the " ..." after the name
    // lasts for the same stretch.
    model.onItemExpanded(calc->index());
    EXPECT_EQ(sent(), (QStringList{"b2", "s249"}));
    EXPECT_EQ(calc->text(), QStringLiteral("Bob ..."));
    model.onContentListDone(kCalculatorId);
    EXPECT_EQ(sent(), (QStringList{"b1"}));
    EXPECT_EQ(calc->text(), QStringLiteral("Bob"));
    // The content counts as loaded now, so expanding again must send nothing. Otherwise each
    // collapse and expand would transfer everything anew.
    model.onItemExpanded(calc->index());
    EXPECT_TRUE(sent().isEmpty());
    // Unknown ids change nothing.
    model.onContentListDone("other");
    model.onShortMessage("other", 89);
    model.setCalculatorName("other", QStringLiteral("X"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(CalculatorItems, FolderNamesStayInsideCalculatorsAndNeverClash)
{
    // One file sits above the calculators folder and one directly in it. An information answer
    // empties the folder it picks, so a serial such as "../../x" taken as a path, or a folder
    // resolved to the calculators folder itself, could cost one of these files.
    const QString sentinel = store.work() + QStringLiteral("/sentinel");
    const QString inner = folders.calculators + QStringLiteral("/sentinel");
    for (const QString &path : {sentinel, inner}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // A plain file named like the calculator: that name cannot be a folder.
    QFile blocker(folders.calculators + QStringLiteral("/Blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The local calculator's folder with a file in it: no connected
    // calculator empties it or writes there.
    const QString local = folders.calculators + QLatin1Char('/') + QLatin1String(LocalCalculatorId);
    ASSERT_TRUE(QDir().mkpath(local));
    QFile localFile(local + QStringLiteral("/Mine.vexanote"));
    ASSERT_TRUE(localFile.open(QIODevice::WriteOnly));
    localFile.write("mine");
    localFile.close();

    // The rows depend on their order, because every calculator stays connected while the later
    // ones arrive. The name comes first, then the serial, then the id: "Blocked" is taken by a
    // file, so b1 uses its serial, and e3 has neither a name nor a usable serial, so it uses "e3".
    // Suffixes count up from 2 and ignore case: after Alice, Alice_2 and Alice_3, "ALICE" becomes
    // ALICE_4.
    struct Case {
        std::string id;
        QString name, serial, folder;
    } cases[] = {
        {"a1", QStringLiteral("Alice"), QStringLiteral("S1"), QStringLiteral("Alice")},
        {"a2", QStringLiteral("Alice"), QStringLiteral("S2"), QStringLiteral("Alice_2")},
        {"a3", QStringLiteral("Alice"), QStringLiteral("S3"), QStringLiteral("Alice_3")},
        {"b1", QStringLiteral("Blocked"), QStringLiteral("../../x"), QStringLiteral(".._.._x")},
        {"e1", QString(), QStringLiteral("../../x"), QStringLiteral(".._.._x_2")},
        {"e2", QString(), QStringLiteral(".."), QStringLiteral("__")},
        {"e3", QString(), QStringLiteral("--"), QStringLiteral("e3")},
        {"g1", QString::fromUtf8("Ελένη"), QStringLiteral("S4"), QString::fromUtf8("Ελένη")},
        // A name holding a place marker keeps it as written.
        {"p1", QStringLiteral("x%1"), QStringLiteral("S8"), QStringLiteral("x%1")},
        {"p2", QStringLiteral("x%1"), QStringLiteral("S9"), QStringLiteral("x%1_2")},
        // The local calculator's folder is taken; names differing only in
        // case are one folder on some file systems.
        {"z1", QStringLiteral("ZoDave"), QStringLiteral("S5"), QStringLiteral("ZoDave_2")},
        {"z2", QStringLiteral("zodave"), QStringLiteral("S6"), QStringLiteral("zodave_3")},
        {"z3", QString(), QStringLiteral("ZoDave"), QStringLiteral("ZoDave_4")},
        {"z4", QStringLiteral("ALICE"), QStringLiteral("S7"), QStringLiteral("ALICE_4")},
    };
    for (const Case &c : cases) {
        CCalcTreeModelItem *calc = connect(c.id, c.name, c.serial);
        // The item, the firmware system and the disk are checked separately, since each holds the
        // folder name in its own form and a non-Latin name could be damaged in one conversion and
        // not in another.
        EXPECT_EQ(calc->folderName(), c.folder) << c.id;
        // The firmware's file layer reads the name as UTF-8.
        EXPECT_EQ(QString::fromUtf8(calc->context->System()->folderName), c.folder) << c.id;
        EXPECT_TRUE(QFileInfo(folders.calculators + QLatin1Char('/') + c.folder).isDir()) << c.id;
    }
    EXPECT_TRUE(QFile::exists(sentinel));
    EXPECT_TRUE(QFile::exists(inner));
    EXPECT_TRUE(QFileInfo(folders.calculators + QStringLiteral("/Blocked")).isFile());
    EXPECT_EQ(QDir(local).entryList(QDir::Files), QStringList{QStringLiteral("Mine.vexanote")})
        << "the local calculator's folder is as it was";
}

TEST_F(CalculatorItems, AFolderIsEmptiedOnEachInformationAnswer)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Carol"));
    const QString folder = folders.calculators + QStringLiteral("/Carol");
    QFile stale(folder + QStringLiteral("/stale.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // The emptying removes files but leaves subfolders, which the checks below tell apart.
    QDir(folder).mkdir(QStringLiteral("sub"));
    // A second answer for the same calculator reuses its folder, even though that folder exists
    // already and the serial is different; it does not move on to "Carol_2".
    model.setCalculatorInfo(kCalculatorId, 0, 0, 1, QString(), QStringLiteral("SN"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/sub")).isDir());
    // The groups are replaced and not added to, so the count is the same after two answers as
    // after one.
    EXPECT_EQ(calc->rowCount(), CalculatorGroupCount);
}

TEST_F(CalculatorItems, ReceivedObjectsAreStoredByTypeWithTheirItems)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Dora"));
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    CSystem *system = calc->context->System();

    // calc.settings: a whole image is taken, a shorter one only kept.
    calc->selectContext();
    TCalcSettings changed = system->settings;
    const std::uint32_t ownDigits = changed.digits;
    // Picks a value that is sure to differ from the current one: 7 becomes 5, anything else
    // becomes 7. Without a difference the checks below could not tell a setting that was taken
    // from one that was ignored.
    changed.digits = ownDigits == 7 ? 5 : 7;
    Bytes image(CalcSettingsImageSize);
    WriteCalcSettingsImage(changed, image.data());
    calc->context->detach();
    // One byte short of a full image: the file is written at the length that arrived, but the
    // running settings keep their old digits. Half an image must not be applied.
    model.storeReceivedObject(kCalculatorId, 0, u"calc.settings", image.data(), CalcSettingsImageSize - 1, QString());
    EXPECT_EQ(system->settings.digits, ownDigits);
    EXPECT_EQ(QFileInfo(folders.calculators + QStringLiteral("/Dora/calc.settings")).size(),
              qint64(CalcSettingsImageSize - 1));
    model.storeReceivedObject(kCalculatorId, 0, u"calc.settings", image.data(), CalcSettingsImageSize, QString());
    EXPECT_EQ(system->settings.digits, changed.digits);

    // A program received twice: one program, one item.
    const char16_t text[] = u"EXPORT P()\nBEGIN\nEND;";
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text);
    // The size leaves out the two bytes of the closing zero character, as the text is sent without
    // a terminator.
    for (int i = 0; i < 2; ++i)
        model.storeReceivedObject(kCalculatorId, 6, u"PRG1", bytes, sizeof text - 2, QString());
    EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), QStringList{"PRG1"});
    // The tree could show one item while the firmware held two programs, so the firmware's own
    // table is counted as well. Its slots can be null and are tested before use.
    int programs = 0;
    for (int i = 0; i < system->programCount; ++i)
        programs += system->programs[i] && std::u16string_view(system->programs[i]->GetName()) == u"PRG1";
    EXPECT_EQ(programs, 1);

    // A note twice: one item, the newer text.
    const char16_t note1[] = u"one", note2[] = u"two";
    // Three characters of two bytes each make the 6 bytes, with no terminator. The receiving side
    // has to end the text itself, or the comparison with "two" below would run on into other
    // memory.
    model.storeReceivedObject(kCalculatorId, 5, u"Memo", reinterpret_cast<const std::uint8_t *>(note1), 6, QString());
    model.storeReceivedObject(kCalculatorId, 5, u"Memo", reinterpret_cast<const std::uint8_t *>(note2), 6, QString());
    EXPECT_EQ(childFirmwareNames(calc->group(GroupNotes)), QStringList{"Memo"});
    TNote *memo = calc->context->findNote(u"Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(std::u16string_view(memo->text), u"two");
    calc->context->detach();

    // θ lands in slot 26, C in slot 2.
    calc->selectContext();
    // The real is made while a firmware system is current. Its bytes are copied out before the
    // reference is released, so they stay usable after the detach.
    TVexaObj *seven = NewRealFromInt(7, true);
    const Bytes real = flat(seven);
    ReleaseObjectRef(seven);
    calc->context->detach();
    // Letters count from A, which puts C at 2 and Z at 25, and θ takes the slot after Z.
    model.storeReceivedObject(kCalculatorId, 10, u"\u03b8", real.data(), real.size(), QString());
    model.storeReceivedObject(kCalculatorId, 10, u"C", real.data(), real.size(), QString());
    calc->selectContext();
    // The first byte holds the object's flags.
    auto value = [](Bytes bytes) { return Bytes(bytes.begin() + 1, bytes.end()); };
    EXPECT_EQ(value(flat(system->realVars[26])), value(real));
    EXPECT_EQ(value(flat(system->realVars[2])), value(real));
    calc->context->detach();

    // Names outside the slots, and content names the firmware refuses.
    status.clear();
    // Several names sit just past a valid range. "[" follows Z in the character table, so a bare
    // subtraction of "A" would give 26, the slot of θ, and ":" follows 9 in the same way. "../x"
    // would leave the Dora folder and land in the calculators folder, which is why a file x is
    // looked for there.
    struct Refused {
        int type;
        std::u16string name;
    } refused[] = {{3, u"L:"}, {4, u"Mx"}, {10, u"["}, {9, u"Z10"}, {6, u"../x"}, {0, u"../x"}, {0, u""}};
    for (const Refused &r : refused)
        model.storeReceivedObject(kCalculatorId, r.type, r.name, real.data(), real.size(), QString());
    // Each refusal reports exactly one status line, so nothing is dropped silently and nothing is
    // reported twice.
    EXPECT_EQ(status.size(), int(std::size(refused)));
    EXPECT_TRUE(status.at(0).at(0).toString().contains(QStringLiteral("L:")));
    EXPECT_FALSE(QFile::exists(folders.calculators + QStringLiteral("/x")));
    EXPECT_EQ(childFirmwareNames(calc->group(GroupMatrices)), QStringList{});
    EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), QStringList{"PRG1"});
    EXPECT_EQ(g_system, nullptr);
}

TEST_F(CalculatorItems, AppsAreCheckedAgainstTheBytesThatArrived)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Eve"));
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    // The data starts with a four-byte big-endian length of the app file, followed by the file
    // itself, then a four-byte length of the note. The cases below alter one length at a time and
    // leave the rest genuine.
    const Bytes data = appData();
    ASSERT_GE(data.size(), 12u);
    // Counts matching entries in the firmware's app table, passing over null slots. The tree items
    // are checked separately, so a duplicate in either place shows up.
    auto appsNamed = [&](std::u16string_view name) {
        const CSystem *system = calc->context->System();
        int n = 0;
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            n += system->apps[i] && std::u16string_view(system->apps[i]->Name()) == name;
        return n;
    };

    // Received twice: one app of that name, one item.
    for (int i = 0; i < 2; ++i)
        model.storeReceivedObject(kCalculatorId, 2, u"MyApp", data.data(), data.size(), QString());
    EXPECT_EQ(childFirmwareNames(calc->group(GroupApps)), QStringList{"MyApp"});
    EXPECT_EQ(appsNamed(u"MyApp"), 1);
    EXPECT_EQ(calc->group(GroupApps)->child(0)->appNumber, 0);
    EXPECT_TRUE(status.isEmpty());

    // An app file longer than allowed, or than what arrived: nothing stays.
    Bytes tooLarge = data;
    // One more than the limit is the smallest length that must be refused for its size. The status
    // line quotes the claimed length, not the number of bytes received.
    putU32BE(tooLarge, 0, ReceivedAppFileMax + 1);
    model.storeReceivedObject(kCalculatorId, 2, u"Big", tooLarge.data(), tooLarge.size(), QString());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.takeFirst().at(0).toString(),
              QStringLiteral("App (Big) size (%1) too large - ignored").arg(ReceivedAppFileMax + 1));
    Bytes pastEnd = data;
    // The length claims the whole message, but its own four bytes are part of that. With 100 bytes
    // of data, the file would claim 100 while 96 follow, so it would end four bytes past the
    // message.
    putU32BE(pastEnd, 0, std::uint32_t(data.size()));
    model.storeReceivedObject(kCalculatorId, 2, u"Past", pastEnd.data(), pastEnd.size(), QString());
    EXPECT_EQ(status.size(), 1);
    status.clear();
    EXPECT_EQ(childFirmwareNames(calc->group(GroupApps)), QStringList{"MyApp"});
    EXPECT_FALSE(QFile::exists(folders.calculators + QStringLiteral("/Eve/Big.vexaapp")));

    // A note length past the message: the app and its item stay, the note
    // is refused.
    const std::uint32_t fileLength = std::uint32_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
    Bytes badNote = data;
    // The note length follows the app file, at 4 + fileLength. The chosen value is 16 below
    // 0x80000000, so a check that added an offset of 16 or more to it in signed 32-bit arithmetic
    // would overflow instead of seeing that the note is too long.
    putU32BE(badNote, 4 + fileLength, 0x7FFFFFF0u);
    model.storeReceivedObject(kCalculatorId, 2, u"Noted", badNote.data(), badNote.size(), QString());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.takeFirst().at(0).toString(),
              QStringLiteral("App (Noted) note size (%1) too large - ignored").arg(0x7FFFFFF0u));
    EXPECT_EQ(childFirmwareNames(calc->group(GroupApps)), (QStringList{"MyApp", "Noted"}));
    // Cut right after the app file: the app alone.
    model.storeReceivedObject(kCalculatorId, 2, u"Short", data.data(), 4 + fileLength, QString());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(appsNamed(u"Short"), 1);
    EXPECT_EQ(g_system, nullptr);
}

// A content window whose user answers the unsaved-changes question.
class EditorWindow : public QWidget, public CUnsavedChangesQuestion {
public:
    explicit EditorWindow(bool agree) : agree(agree) {}
    bool askSaveChanges() override
    {
        // Counting the questions shows that the window was asked once per information answer,
        // whatever it replied.
        ++asked;
        return agree;
    }
    // Changed by the test between two answers, so the same window can first refuse and then agree.
    bool agree;
    int asked = 0;
};

TEST_F(CalculatorItems, AnInformationAnswerAsksOpenWindowsFirst)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Fay"));
    CCalcTreeModelItem *program = calc->group(GroupPrograms)->addContentChild(QStringLiteral("P1"), QString());
    auto *window = new EditorWindow(false);
    // The item is marked as open by hand, as no real editor is started here. Both the pointer and
    // the flag are set before the information answer arrives.
    program->window = window;
    program->windowOpen = true;
    model.setCalculatorInfo(kCalculatorId, 0, 0, 2, QString(), QStringLiteral("SN"));
    EXPECT_EQ(window->asked, 1);
    EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), QStringList{"P1"}) << "refused: nothing rebuilt";
    window->agree = true;
    // Once the window agrees, the groups are rebuilt and the program's item goes with them, so the
    // pointer held in program must not be used from here on.
    model.setCalculatorInfo(kCalculatorId, 0, 0, 2, QString(), QStringLiteral("SN"));
    EXPECT_EQ(window->asked, 2);
    EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), QStringList{});
    // The rebuild leaves the window object itself alone, so the test deletes it.
    delete window;
}

TEST_F(CalculatorItems, SettingsFilesAreSentAndStoredFirst)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Gus"));
    QFile file(folders.calculators + QStringLiteral("/Gus/settings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // The information answer emptied the folder; the file written after it stays.
    EXPECT_TRUE(model.sendSettingsFile(calc, QStringLiteral("settings"), QString()));
    // Sending posts a single message, while the file's name, type and bytes are handed to the host
    // as one stored object, checked next.
    EXPECT_EQ(sent(), QStringList{"s247"});
    ASSERT_EQ(host.objects.size(), 1u);
    EXPECT_EQ(host.objects[0].type, 0);
    EXPECT_EQ(host.objects[0].name, u"settings");
    EXPECT_EQ(host.objects[0].data, (Bytes{'a', 'b', 'c'}));
    // A file that cannot be sent gives false and posts nothing, so the calculator is not told to
    // expect an object.
    EXPECT_FALSE(model.sendSettingsFile(calc, QStringLiteral("missing"), QString()));
    EXPECT_FALSE(model.sendSettingsFile(calc, QStringLiteral("../../sentinel"), QString()));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CalculatorItems, FirmwareFileNames)
{
    // The whole name is compared without regard to case, the extension included.
    EXPECT_TRUE(CCalcTreeModel::isFirmwareFile(QStringLiteral("MaStEr.dat")));
    EXPECT_TRUE(CCalcTreeModel::isFirmwareFile(QStringLiteral("appsdisk.DAT")));
    EXPECT_FALSE(CCalcTreeModel::isFirmwareFile(QStringLiteral("DRQBOOT0.BIN")));
}

} // namespace
