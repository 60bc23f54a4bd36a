// Programs and notes as a calculator sends them, one after the other as in
// a content list: a program too large for the firmware to compile whole is
// refused whether or not one of its name is held, and leaves nothing of
// itself behind; the same name twice leaves one item holding the second.
// Items made by the thousand look as an item made alone does, and each
// keeps its own text and icon.
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/received_content.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QStandardItem>

#include <memory>
#include <string>
#include <vector>

namespace {

// One block of n statements.
std::u16string longProgram(const std::u16string &name, int statements)
{
    // The statements are not nested, so their number alone decides the size of the block: the
    // tests below have 20000 refused and 3000 stored.
    std::u16string text = u"EXPORT " + name + u"()\nBEGIN\n";
    for (int i = 0; i < statements; ++i)
        text += u"  A:=A+1;\n";
    return text + u"END;";
}

// Gives its tests one connected calculator, Ann. Objects go in through the model as received
// bytes, and results are read back from three places: the tree, the calculator's folder and the
// firmware context. The helpers that read the firmware select the context and detach it again
// before they return, so a test can call them between other steps.
class ReceivedItems : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect(kCalculatorId, QStringLiteral("Ann"));
        folder = folders.calculators + QStringLiteral("/Ann");
    }
    void TearDown() override
    {
        // calc points to an item of this model, so nothing may use it from here on. Clearing and
        // flushing come before the base teardown, so that neither items nor file writes of this
        // test are still pending when it runs.
        model.clear();
        FlushHostFiles();
        ContentModelTest::TearDown();
    }
    // With a terminator, as the calculator sends programs and notes.
    bool store16(int type, const std::u16string &name, const std::u16string &text)
    {
        // The terminator is part of the counted length: "AB" goes out as 3 units, 6 bytes.
        const std::u16string sent = text + u'\0';
        return model.storeReceivedObject(kCalculatorId, type, name, reinterpret_cast<const std::uint8_t *>(sent.data()),
                                         sent.size() * 2, QString());
    }
    // The program's text as the firmware holds it; empty when none.
    std::u16string programText(const char16_t *name)
    {
        calc->selectContext();
        CProgram *program = calc->context->System()->ProgramByName(name);
        const char16_t *text = program ? program->GetText() : nullptr;
        // The text is copied while the context is still selected, because the pointer belongs to
        // the firmware's program. A missing program and a null text both come back as an empty
        // string.
        std::u16string out = text ? text : u"";
        calc->context->detach();
        return out;
    }
    int programCount()
    {
        calc->selectContext();
        // Counted in the firmware and not in the tree, so a program left behind without a tree
        // item still shows.
        const int count = calc->context->System()->programCount;
        calc->context->detach();
        return count;
    }

    CCalcTreeModelItem *calc = nullptr;
    QString folder;
};

TEST_F(ReceivedItems, AProgramTooLargeToCompileIsRefusedWithOrWithoutOneOfItsNameHeld)
{
    // Stored first so that the second case meets a program of the same name.
    store16(ReceivedProgram, u"Held", u"EXPORT Held()\nBEGIN\nRETURN 1;\nEND;");
    const std::u16string heldText = programText(u"Held");
    // Without this, the comparison after the loop could pass with both texts empty.
    ASSERT_FALSE(heldText.empty());
    struct Case {
        const char *what;
        std::u16string name;
    } cases[] = {
        {"a name no program holds", u"Fresh"},
        {"the name of a held program", u"Held"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TFileBytes before = folderBytes(folder);
        const QStringList items = childFirmwareNames(calc->group(GroupPrograms));
        const int count = programCount();
        // Made anew in each round, so the count of messages starts from zero for each case.
        QSignalSpy said(&model, &CCalcTreeModel::statusText);
        // 20000 statements in one block are twice the 10000 named in the message.
        EXPECT_FALSE(store16(ReceivedProgram, c.name, longProgram(c.name, 20000))) << "refused: not sent on";
        // An assertion that stops the test, because the next check reads the first message.
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("Program (%1) too large for the calculator, whose blocks hold "
                                                                  "at most 10000 statements - ignored")
                                                   .arg(QString::fromStdU16String(c.name)));
        EXPECT_EQ(folderBytes(folder), before) << "nothing written or deleted";
        EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), items) << "no item";
        // The tree and the folder can look right while the firmware still holds the refused
        // program, so its own count is compared too.
        EXPECT_EQ(programCount(), count);
    }
    EXPECT_EQ(programText(u"Held"), heldText) << "the held program stays";
    EXPECT_TRUE(programText(u"Fresh").empty());

    // Within what compiles, both names are stored and found by name again.
    for (const std::u16string name : {u"Fresh", u"Held", u"After"}) {
        // 3000 statements stay under the limit of 10000. Fresh was refused above and Held is still
        // stored, so this covers a new name after a refusal as well as a replacement.
        const std::u16string text = longProgram(name, 3000);
        EXPECT_TRUE(store16(ReceivedProgram, name, text));
        EXPECT_EQ(programText(name.c_str()), text);
    }
    // Sent as Fresh, Held, After, but Held had its item already and keeps its place at the front.
    EXPECT_EQ(childFirmwareNames(calc->group(GroupPrograms)), (QStringList{"Held", "Fresh", "After"}));
    EXPECT_EQ(programCount(), 3);
    EXPECT_TRUE(folderBytes(folder).contains(QStringLiteral("Fresh.vexaprgm")));
}

TEST_F(ReceivedItems, TheSameNameTwiceLeavesOneItemHoldingTheSecond)
{
    struct Case {
        const char *what;
        int type;
        TTreeGroup group;
        std::u16string first;
        std::u16string second;
    } cases[] = {
        {"a program", ReceivedProgram, GroupPrograms, u"EXPORT Twice()\nBEGIN\nRETURN 1;\nEND;",
         u"EXPORT Twice()\nBEGIN\nRETURN 2;\nEND;"},
        {"a program with a syntax error", ReceivedProgram, GroupPrograms, u"EXPORT Twice()\nBEGIN\nRETURN 1;\nEND;",
         u"EXPORT Twice(\nBEGIN"},
        {"a note", ReceivedNote, GroupNotes, u"first", u"second"},
    };
    // c has to be a reference to the array element: the tag below comes from its address, index 0
    // giving A, 1 giving B and 2 giving C. A copy would have an unrelated address.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second program case starts with the three items of the first, so the expected list
        // is built on what the group already holds.
        const QStringList before = childFirmwareNames(calc->group(c.group));
        // Names of this case alone.
        const std::u16string tag(1, char16_t(u'A' + (&c - cases)));
        const std::u16string twice = u"Twice" + tag;
        // The neighbours show that the repeated item keeps its place between them. The program
        // texts say Twice without the tag, yet the object is found under the name it was sent
        // with.
        store16(c.type, u"Before" + tag, c.first);
        store16(c.type, twice, c.first);
        store16(c.type, twice, c.second);
        store16(c.type, u"After" + tag, c.first);
        const QString shown = QString::fromStdU16String(tag);
        const QStringList added{"Before" + shown, "Twice" + shown, "After" + shown};
        EXPECT_EQ(childFirmwareNames(calc->group(c.group)), before + added);
        const QString extension = CCalcTreeModelItem::fileExtension(c.type == ReceivedNote ? KindNote : KindProgram);
        const TFileBytes files = folderBytes(folder);
        const QString file = QString::fromStdU16String(twice) + extension;
        ASSERT_TRUE(files.contains(file));
        // The bytes of the text without its terminator: "second" makes 12. They are searched for
        // inside the file, which may hold more than the text.
        const QByteArray second(reinterpret_cast<const char *>(c.second.data()), qsizetype(c.second.size() * 2));
        EXPECT_TRUE(files.value(file).contains(second)) << "the file holds the second";
        if (c.type == ReceivedProgram) {
            // This holds for the text with the syntax error too: it is kept as sent even though it
            // cannot compile.
            EXPECT_EQ(programText(twice.c_str()), c.second);
        } else {
            calc->selectContext();
            EXPECT_EQ(std::u16string_view(calc->context->findNote(twice)->text), c.second);
            calc->context->detach();
        }
    }
}

// A row made alone, as any QStandardItem is: the text, then the kind's
// flags and icon.
std::unique_ptr<QStandardItem> madeAlone(const QString &text, int kind)
{
    auto item = std::make_unique<QStandardItem>(text);
    item->setEditable(kind > KindResultsGroup);
    const QString icon = kind == KindApp ? CCalcTreeModelItem::appIconName(0) : CCalcTreeModelItem::iconName(kind);
    // The icon is set even when it is empty, because the role then holds a valid value, and the
    // test compares validity as well.
    item->setIcon(icon.isEmpty() ? QIcon() : QIcon(icon));
    return item;
}

// QIcon has no comparison by content, so icons are compared as drawn at 16 pixels. Two empty icons
// give two null images, which are equal.
QImage imageOf(const QVariant &icon) { return qvariant_cast<QIcon>(icon).pixmap(16).toImage(); }

TEST_F(ReceivedItems, ItemsMadeByTheThousandLookAsOneMadeAlone)
{
    for (const int kind : {KindNotesGroup, KindProgramsGroup, KindNote, KindProgram, KindMatrix, KindApp,
                           KindExamMode, KindPoll, KindResult, KindRealVar}) {
        SCOPED_TRACE(kind);
        std::vector<std::unique_ptr<CCalcTreeModelItem>> items;
        // Several items of one kind, so that later ones are checked as well as the first; the last
        // name is a null string.
        for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two"), QString()})
            items.push_back(std::make_unique<CCalcTreeModelItem>(name, kind, kCalculatorId));
        for (const auto &item : items) {
            const std::unique_ptr<QStandardItem> alone = madeAlone(item->firmwareName(), kind);
            // Runs from the display role up to and including Qt::UserRole, so a role set on one
            // side and not on the other is noticed.
            for (int role = 0; role <= Qt::UserRole; ++role) {
                SCOPED_TRACE(role);
                const QVariant made = item->data(role);
                const QVariant expected = alone->data(role);
                ASSERT_EQ(made.isValid(), expected.isValid());
                if (role == Qt::DecorationRole)
                    EXPECT_EQ(imageOf(made), imageOf(expected));
                else
                    EXPECT_EQ(made, expected);
            }
            // QString treats null and empty as equal, so the comparison of the roles cannot tell
            // them apart.
            EXPECT_EQ(item->text().isNull(), item->firmwareName().isNull());
            Qt::ItemFlags flags = QStandardItem().flags();
            flags.setFlag(Qt::ItemIsEditable, kind > KindResultsGroup);
            EXPECT_EQ(item->flags(), flags);
        }
    }
    // Each keeps what is its own.
    CCalcTreeModelItem first(QStringLiteral("&Quiz"), KindApp, kCalculatorId);
    CCalcTreeModelItem second(QStringLiteral("Quiz2"), KindApp, kCalculatorId);
    // The number is set before the icon is read and stored again, since first is expected to show
    // the icon of number 3 below.
    first.appNumber = 3;
    first.setIcon(first.icon());
    first.setName(QStringLiteral("Renamed"));
    // second was made before first changed and third after it, so a change leaking into existing
    // items or into new ones would show.
    CCalcTreeModelItem third(QStringLiteral("Quiz3"), KindApp, kCalculatorId);
    EXPECT_EQ(second.text(), QStringLiteral("Quiz2"));
    EXPECT_EQ(third.text(), QStringLiteral("Quiz3"));
    const QImage appDefault = imageOf(CCalcTreeModelItem::appIcon(0));
    for (const CCalcTreeModelItem *app : {&second, &third})
        EXPECT_EQ(imageOf(app->data(Qt::DecorationRole)), appDefault);
    EXPECT_EQ(imageOf(first.data(Qt::DecorationRole)), imageOf(CCalcTreeModelItem::appIcon(3)));
    // If both numbers had the same picture, the check before this one would prove nothing.
    EXPECT_NE(imageOf(CCalcTreeModelItem::appIcon(3)), appDefault);
    EXPECT_EQ(first.text(), QStringLiteral("Renamed"));
}

} // namespace
