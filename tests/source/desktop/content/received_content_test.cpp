// Objects whose files cannot be written in a calculator's folder: each is
// refused with a status text before anything is stored, gets no tree item,
// and leaves the calculator's folder byte for byte as it was; a name with a
// NUL inside never stands for the shorter name before it. Objects stored
// leave the files the calculator keeps for them.
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/received_content.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSignalSpy>

#include <cstdlib>
#include <string>

namespace {

class ReceivedContent : public ContentModelTest {
protected:
    void store16(const std::string &id, int type, const std::u16string &name, const std::u16string &text)
    {
        model.storeReceivedObject(id, type, name, reinterpret_cast<const std::uint8_t *>(text.data()),
                                  text.size() * 2, QString());
    }
};

TEST_F(ReceivedContent, ObjectsThatCannotBeStoredAreRefusedAloudAndChangeNothing)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Ann"));
    const QString folder = folders.calculators + QStringLiteral("/Ann");
    store16(kCalculatorId, 6, u"P1", u"EXPORT P1() BEGIN END;");
    store16(kCalculatorId, 5, u"Memo", u"kept");
    store16(kCalculatorId, 0, u"cas.settings", u"kept");
    ASSERT_EQ(childFirmwareNames(calc->group(GroupPrograms)), QStringList{"P1"});

    // The longest file name a file system takes is 255 bytes of UTF-8.
    const std::u16string fits(127, u'\u00E9');      // 254 bytes
    const std::u16string tooLong(128, u'\u00E9');   // 256 bytes, 128 units
    const QString shownLong = QString::fromStdU16String(tooLong);
    struct Case {
        const char *what;
        int type;
        std::u16string name;
        TTreeGroup group;  // GroupCount: no item
        QString status;    // empty: stored
    } cases[] = {
        {"a plain note", 5, u"Diary", GroupNotes, QString()},
        {"a file name of 254 bytes", 0, fits, GroupCount, QString()},
        {"a file name of 256 bytes", 0, tooLong, GroupCount,
         QStringLiteral("Object (%1) name not usable - ignored").arg(shownLong)},
        {"a lone surrogate", 5, u"Bad\xD800", GroupNotes,
         QString::fromUtf8("Object (Bad\uFFFD) name not usable - ignored")},
        {"a lone low surrogate", 6, u"\xDC00P", GroupPrograms,
         QString::fromUtf8("Object (\uFFFDP) name not usable - ignored")},
        {"U+007F", 5, u"A\x7F", GroupNotes, QString::fromUtf8("Object (A\\x7F) name not usable - ignored")},
        {"a NUL after a program's name", 6, std::u16string(u"P1\0X", 4), GroupPrograms,
         QString::fromUtf8("Object (P1\\0X) name not usable - ignored")},
        {"a NUL after a note's name", 5, std::u16string(u"Memo\0", 5), GroupNotes,
         QString::fromUtf8("Object (Memo\\0) name not usable - ignored")},
        {"a NUL after a file's name", 0, std::u16string(u"cas.settings\0x", 14), GroupCount,
         QString::fromUtf8("Object (cas.settings\\0x) name not usable - ignored")},
        {"a NUL after an app's name", 2, std::u16string(u"Quiz\0", 5), GroupApps,
         QString::fromUtf8("Object (Quiz\\0) name not usable - ignored")},
        {"a NUL after an exam configuration's name", 11, std::u16string(u"Exam\0", 5), GroupExamModes,
         QString::fromUtf8("Object (Exam\\0) name not usable - ignored")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TFileBytes before = folderBytes(folder);
        const QStringList items = c.group == GroupCount ? QStringList() : childFirmwareNames(calc->group(c.group));
        QSignalSpy status(&model, &CCalcTreeModel::statusText);
        store16(kCalculatorId, c.type, c.name, u"new");
        if (c.status.isEmpty()) {
            EXPECT_TRUE(status.isEmpty());
            EXPECT_NE(folderBytes(folder), before) << "stored";
            continue;
        }
        EXPECT_EQ(status.size(), 1) << "refused aloud";
        if (!status.isEmpty()) {
            EXPECT_EQ(status.at(0).at(0).toString(), c.status);
        }
        EXPECT_EQ(folderBytes(folder), before) << "nothing written or replaced";
        if (c.group != GroupCount) {
            EXPECT_EQ(childFirmwareNames(calc->group(c.group)), items) << "no item";
        }
    }
    // What the shorter names hold is what they held.
    calc->selectContext();
    EXPECT_EQ(std::u16string_view(calc->context->findNote(u"Memo")->text), u"kept");
    EXPECT_EQ(std::u16string_view(calc->context->System()->ProgramByName(u"P1")->GetText()),
              u"EXPORT P1() BEGIN END;");
    calc->context->detach();
}

TEST_F(ReceivedContent, APathLongerThanTheFileLayerTakesIsRefusedAloud)
{
    // A calculator whose folder name leaves no room for a file in it.
    const QString longName(240, QLatin1Char('n'));
    ASSERT_GT(folders.calculators.size() + longName.size() + 16, HostPathUnits);
    CCalcTreeModelItem *calc = connect(kCalculatorId, longName);
    ASSERT_EQ(calc->folderName(), longName);
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    struct Case {
        int type;
        std::u16string name;
        TTreeGroup group;
    } cases[] = {{5, u"Memo", GroupNotes}, {6, u"P1", GroupPrograms}, {0, u"cas.settings", GroupCount}};
    for (const Case &c : cases) {
        status.clear();
        store16(kCalculatorId, c.type, c.name, u"text");
        EXPECT_EQ(status.size(), 1) << int(c.type);
        if (!status.isEmpty()) {
            EXPECT_EQ(status.at(0).at(0).toString(),
                      QStringLiteral("Object (%1) path too long - ignored").arg(QString::fromStdU16String(c.name)));
        }
        if (c.group != GroupCount) {
            EXPECT_TRUE(childFirmwareNames(calc->group(c.group)).isEmpty());
        }
    }
}

// The calculator's cas.settings, as its content list brings it, is what the
// desktop's copy of its firmware writes back when it saves (a backup, the
// calculator preferences), not the empty history that copy started with.
TEST_F(ReceivedContent, AReceivedCasSettingsFileSurvivesTheNextSave)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Ann"));
    const QString path = folders.calculators + QStringLiteral("/Ann/cas.settings");
    auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The file of a calculator with an entry and a changed setting.
    calc->selectContext();
    ASSERT_TRUE(CasHistoryPush(*g_system, CasHandleFromText("x+1", false), 0));
    TCasSettings settings = GetCasSettings();
    settings.digits = 7;
    SetCasSettings(settings);
    g_system->SaveAll();
    const QByteArray calculators = fileBytes();
    CasHistoryClear(*g_system);
    SetCasSettings(TCasSettings{});
    g_system->SaveAll();
    ASSERT_NE(fileBytes(), calculators);
    calc->context->detach();

    model.storeReceivedObject(kCalculatorId, 0, u"cas.settings",
                              reinterpret_cast<const std::uint8_t *>(calculators.data()),
                              std::size_t(calculators.size()), QString());
    calc->selectContext();
    EXPECT_EQ(CasHistoryCount(*g_system), 1);
    EXPECT_EQ(GetCasSettings().digits, 7);
    g_system->SaveAll();
    EXPECT_EQ(fileBytes(), calculators);
    calc->context->detach();
}

// Flat bytes of what the text evaluates to in the calculator's firmware.
QByteArray flatOf(CCalcTreeModelItem *calc, std::u16string_view text)
{
    calc->selectContext();
    TVexaObj *obj = calc->context->evaluate(text, true, false);
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    QByteArray flat;
    if (FlattenObjectChecked(obj, &size, &bytes) == ErrNone)
        flat = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
    std::free(bytes);
    ReleaseObjectRef(obj);
    calc->context->detach();
    return flat;
}

// L0-L9 and M0-M9 leave the files the calculator keeps: a list's bytes as
// they came (its items' headers carry counts and marks that reading and
// writing again would change), no file for a variable holding its default
// where there was none, and the default written over a file that was there.
// A later save of the whole calculator, as a backup makes, and the tree
// showing each matrix's size, change none of it.
TEST_F(ReceivedContent, ListsAndMatricesLeaveTheFilesTheCalculatorKeeps)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Ann"));
    const QString folder = folders.calculators + QStringLiteral("/Ann");
    // A list as a calculator that typed it sends it: its items counted once
    // and marked as its own.
    QByteArray typed = flatOf(calc, u"{1,2}");
    ASSERT_EQ(typed.size(), 8 + 2 * 4 + 2 * 16);
    for (const int item : {16, 32}) {
        typed[item] = 1;
        typed[item + 2] = char(typed[item + 2] | 0x10);
    }
    const QByteArray five = flatOf(calc, u"[[5]]");
    const QByteArray zero = flatOf(calc, u"[[0]]");
    model.storeReceivedObject(kCalculatorId, 4, u"M3", reinterpret_cast<const std::uint8_t *>(five.data()),
                              std::size_t(five.size()), QString());
    const QByteArray m3Before = folderBytes(folder).value(QStringLiteral("M3.vexamat"));
    ASSERT_FALSE(m3Before.isEmpty());

    const struct {
        const char *what;
        int type;
        std::u16string name;
        QByteArray data;
        QString file;
    } cases[] = {
        {"a typed list", 3, u"L1", typed, QStringLiteral("L1.vexalist")},
        {"an empty list", 3, u"L0", flatOf(calc, u"{}"), QStringLiteral("L0.vexalist")},
        {"a 1 x 1 zero matrix", 4, u"M0", zero, QStringLiteral("M0.vexamat")},
        {"a 1 x 1 zero matrix over a file", 4, u"M3", zero, QStringLiteral("M3.vexamat")},
    };
    for (const auto &c : cases)
        model.storeReceivedObject(kCalculatorId, c.type, c.name, reinterpret_cast<const std::uint8_t *>(c.data.data()),
                                  std::size_t(c.data.size()), QString());
    for (const CCalcTreeModelItem *matrix : {CCalcTreeModel::findChildByName(calc->group(GroupMatrices), QStringLiteral("M0")),
                                              CCalcTreeModel::findChildByName(calc->group(GroupMatrices), QStringLiteral("M3"))}) {
        ASSERT_NE(matrix, nullptr);
        EXPECT_TRUE(model.data(matrix->index(), Qt::DisplayRole).toString().endsWith(QStringLiteral("(1,1)")));
    }
    calc->selectContext();
    g_system->SaveAll();
    calc->context->detach();

    const TFileBytes files = folderBytes(folder);
    EXPECT_EQ(files.value(QStringLiteral("L1.vexalist")), typed) << "the list's bytes as they came";
    EXPECT_FALSE(files.contains(QStringLiteral("L0.vexalist")));
    EXPECT_FALSE(files.contains(QStringLiteral("M0.vexamat")));
    const QByteArray m3 = files.value(QStringLiteral("M3.vexamat"));
    EXPECT_EQ(m3.size(), m3Before.size());
    EXPECT_NE(m3, m3Before) << "M3 holds the zero matrix now";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        calc->selectContext();
        const bool list = c.type == 3;
        TVexaObj *held = list ? calc->context->listVar(c.name[1] - u'0') : calc->context->matrixVar(c.name);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(list ? ListCount(held) : int(MatrixOf(held)->rows), list ? (c.name == u"L1" ? 2 : 0) : 1);
        calc->context->detach();
    }
}

// An app arrives with an empty note: its note file is written as the
// calculator keeps it beside every app it saved, the terminator alone.
TEST_F(ReceivedContent, AnAppWithAnEmptyNoteGetsItsNoteFile)
{
    CCalcTreeModelItem *calc = connect(kCalculatorId, QStringLiteral("Ann"));
    const QString folder = folders.calculators + QStringLiteral("/Ann");
    calc->selectContext();
    ASSERT_TRUE(g_system->FindApp(u"Function")->SaveAsCopy(u"Copy", 0));
    calc->context->detach();
    const QByteArray appFile = folderBytes(folder).value(QStringLiteral("Copy.vexaapp"));
    ASSERT_FALSE(appFile.isEmpty());
    QByteArray data;
    auto u32 = [&data](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char(v >> shift));
    };
    u32(std::uint32_t(appFile.size()));
    data.append(appFile);
    u32(0);
    u32(0);
    model.storeReceivedObject(kCalculatorId, 2, u"MyApp", reinterpret_cast<const std::uint8_t *>(data.data()),
                              std::size_t(data.size()), QString());
    const TFileBytes files = folderBytes(folder);
    EXPECT_EQ(files.value(QStringLiteral("MyApp.vexaapp")), appFile);
    ASSERT_TRUE(files.contains(QStringLiteral("MyApp.vexaappnote")));
    EXPECT_EQ(files.value(QStringLiteral("MyApp.vexaappnote")), QByteArray(2, '\0'));
    EXPECT_NE(CCalcTreeModel::findChildByName(calc->group(GroupApps), QStringLiteral("MyApp")), nullptr);
}

} // namespace
