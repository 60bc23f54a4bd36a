// The app editor: its tabs (sheet, one per variable group, Program, Info),
// the rows of the Symbolic group with their colour boxes, saving the note
// and program into the app and sending the app, and "No" on closing
// putting the variables back.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/firmware_hooks.h"

#include <QTabWidget>

#include <cstring>
#include <map>

namespace {

// The Function app's definitions F1 and F2 and a read-only Xmin, kept here
// as the test's own variables.
std::map<std::u16string, std::u16string> g_values;

// Stands in for the getter of each test variable. The name in the descriptor is the map key, so
// one handler serves F1, F2 and Xmin; a name the map lacks is added with an empty text, and the
// result is then an empty string object.
TVexaObj *readVariable(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const std::u16string &value = g_values[desc->name];
    return NewStringFromText(value.c_str(), int(value.size()), false);
}

// The setter behind F1 and F2. A null result refuses the value and leaves the map as it was, while
// success hands the same object back. Since only strings pass, a definition that arrived as a
// number or a bare expression would never reach g_values.
TVexaObj *storeVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    if (!IsObjectOfType(value, ObjString))
        return nullptr;
    // Built from the pointer and the length, so the text is not cut at a zero character.
    g_values[desc->name] = std::u16string(StringText(value), std::size_t(StringLength(value)));
    return value;
}

// Leaving the store handler null is what makes a variable read-only: Xmin is built this way, and
// the grid must then report ReadOnlyRole for it.
TBuiltinDesc variable(const char16_t *name, bool writable)
{
    TBuiltinDesc desc{};
    desc.name = name;
    desc.handler = readVariable;
    desc.store = writable ? storeVariable : nullptr;
    return desc;
}

// The order here is the row order the tests rely on: F1 is row 0 and F2 is row 1 of the Symbolic
// grid.
const TBuiltinDesc kSymbolic[] = {variable(u"F1", true), variable(u"F2", true)};
const TBuiltinDesc kPlot[] = {variable(u"Xmin", false)};
// The second field is the length of the array beside it and must be changed together with it. The
// order of the groups decides both the tab order and the index into groupModels(): 0 is Symbolic,
// 1 is Plot.
const TAppVarGroup kGroups[] = {
    {AppGroupSymbolic, 2, kSymbolic, 0},
    {AppGroupPlot, 1, kPlot, 0},
};

// Opens app editors on a calculator whose Function app has the groups above in place of its own.
// Reads and writes of F1, F2 and Xmin therefore end in g_values, where a test can check them
// directly.
class AppEditor : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        // The apps' own classes first, so the test's groups stay in place.
        InstallFirmwareHooks();
        // A copy by value, taken before the test's class is installed, so that TearDown can put
        // the original back.
        kept = *AppTableEntry(AppFunction)->appClass;
        // Starts from the real class so that everything except the variable groups stays as the
        // Function app has it.
        TAppClass withGroups = kept;
        withGroups.varGroupCount = 2;
        withGroups.varGroups = kGroups;
        InstallAppClass(AppFunction, withGroups, nullptr);
        // The map is global and outlives a test, so each test starts by setting it afresh;
        // otherwise an edit from one would show in the next.
        g_values = {{u"F1", u"SIN(X)"}, {u"F2", u""}, {u"Xmin", u"-10"}};
        calc = connect("calc-1", QStringLiteral("Calc"));
    }
    void TearDown() override
    {
        ContentModelTest::TearDown();
        unregisterContentWindows();
        // The app table is shared by the whole process, so without this later tests would find the
        // test's groups in the Function app.
        InstallAppClass(AppFunction, kept, nullptr);
    }
    // The built-in app's item, as the calculator's content list makes it.
    CCalcTreeModelItem *appItem(int number)
    {
        CCalcTreeModelItem *item = calc->group(GroupApps)->addContentChild(
            QStringLiteral("&") + QString::fromUtf16(AppEnglishName(number)), QString());
        item->appNumber = number;
        item->builtInApp = true;
        return item;
    }
    // Opens the item through the model, as the other tests do, and takes the window from the item.
    // The result is null when no window was made or it is of another class, so callers assert on
    // it first.
    CAppEditWindow *open(int number)
    {
        CCalcTreeModelItem *item = appItem(number);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        model.openItem(calc, item);
        auto *window = qobject_cast<CAppEditWindow *>(item->window.data());
        if (window)
            window->setWindowTitle(QStringLiteral("Calc : ") + item->text());
        return window;
    }
    static QStringList tabTexts(const CAppEditWindow *window)
    {
        QStringList out;
        for (int i = 0; i < window->tabs()->count(); ++i)
            out << window->tabs()->tabText(i);
        return out;
    }

    TAppClass kept;
    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(AppEditor, TheFunctionAppShowsItsGroupsProgramAndInfo)
{
    CAppEditWindow *window = open(AppFunction);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tabTexts(window), (QStringList{"Symbolic", "Plot", "Program", "Info"}));
    EXPECT_FALSE(window->isChanged());
    ASSERT_EQ(window->groupModels().size(), 2u);
    CCalcGridModel *symbolic = window->groupModels()[0];
    ASSERT_EQ(symbolic->rowCount(), 2);
    // The map holds SIN(X) without quotes; the grid shows the string object as a quoted literal.
    EXPECT_EQ(symbolic->item(0, 0)->text(), QStringLiteral("\"SIN(X)\""));
    EXPECT_EQ(symbolic->item(0, 0)->data(CCalcGridModel::NameRole).toString(), QStringLiteral("Function.F1"));
    EXPECT_TRUE(symbolic->item(0, 0)->data(CCalcGridModel::HasColourRole).toBool());
    EXPECT_TRUE(symbolic->item(0, 0)->isCheckable());
    EXPECT_EQ(symbolic->headerData(1, Qt::Vertical).toString(), QStringLiteral("F2"));
    CCalcGridModel *plot = window->groupModels()[1];
    EXPECT_FALSE(plot->item(0, 0)->data(CCalcGridModel::HasColourRole).toBool()) << "only Symbolic rows";
    EXPECT_TRUE(plot->item(0, 0)->data(CCalcGridModel::ReadOnlyRole).toBool()) << "Xmin has no setter";
    // An app without program text opens with the template.
    EXPECT_EQ(window->programView()->toPlainText(), QStringLiteral("EXPORT Function()\nBEGIN\n\nEND;"));
    window->contentItem()->closeWindow();
}

TEST_F(AppEditor, EditingADefinitionAssignsItQuotedAndNoPutsItBack)
{
    CAppEditWindow *window = open(AppFunction);
    ASSERT_NE(window, nullptr);
    CCalcGridModel *symbolic = window->groupModels()[0];
    // The text is entered without quotes. The editor has to quote it before assigning, because
    // storeVariable accepts nothing but a string, and the map then holds X^2 without the quotes.
    EXPECT_TRUE(symbolic->setData(symbolic->index(0, 0), QStringLiteral("X^2"), Qt::EditRole));
    EXPECT_EQ(g_values[u"F1"], u"X^2") << "the definition arrives as one string";
    EXPECT_TRUE(window->isChanged());
    {
        // Must exist before close() is called, since the question appears during that call and
        // would otherwise wait for an answer.
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(g_values[u"F1"], u"SIN(X)");
    // F2 was empty and not edited; putting the variables back must leave it empty.
    EXPECT_EQ(g_values[u"F2"], u"");
}

TEST_F(AppEditor, SaveWritesNoteAndProgramAndSendsTheApp)
{
    CAppEditWindow *window = open(AppFunction);
    ASSERT_NE(window, nullptr);
    window->noteView()->setPlainText(QStringLiteral("my note"));
    EXPECT_TRUE(window->isChanged());
    window->programView()->setPlainText(QStringLiteral("EXPORT F()\nBEGIN\n\tRETURN 1;\nEND;"));
    // Takes the messages sent so far, so that the count below covers only what save() sends.
    sent();
    EXPECT_TRUE(window->save());
    EXPECT_FALSE(window->isChanged());

    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 2);
    // The app file, the note and the program, each after its byte count.
    const Bytes &data = messages[0].data;
    // Reads a four-byte count, highest byte first: the bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
    const auto u32 = [&data](std::size_t at) {
        return std::size_t(data.at(at)) << 24 | std::size_t(data.at(at + 1)) << 16 |
               std::size_t(data.at(at + 2)) << 8 | data.at(at + 3);
    };
    // Each offset skips the counts and blocks before it. With a = 100 and n = 20, the note's count
    // is at 104, the note at 108, the program's count at 124 and the program at 128.
    const std::size_t a = u32(0);
    const std::size_t n = u32(4 + a);
    const std::size_t p = u32(8 + a + n);
    // Three counts of four bytes plus the three blocks: nothing may follow the program.
    EXPECT_EQ(data.size(), 12 + a + n + p);
    // The tab typed before RETURN is expected as three spaces, both in the message and in the app.
    const QString program = QStringLiteral("EXPORT F()\nBEGIN\n   RETURN 1;\nEND;");
    EXPECT_EQ(n, std::size_t(utf16(QStringLiteral("my note")).size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data.data() + 12 + a + n), int(p)), utf16(program));

    // The saved texts must also be in the app held by the calculator's context, not just in the
    // message.
    CApp *app = calc->context->findApp(window->contentItem()->firmwareName().toStdU16String());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(QString::fromUtf16(app->Note()), QStringLiteral("my note"));
    EXPECT_EQ(QString::fromUtf16(app->Program().GetText()), program);
    window->contentItem()->closeWindow();
}

TEST_F(AppEditor, TheSpreadsheetAppOpensWithItsSheetFirst)
{
    CAppEditWindow *window = open(AppSpreadsheet);
    ASSERT_NE(window, nullptr);
    const QStringList tabs = tabTexts(window);
    // The sheet, Program, Info and at least one variable group. The check also keeps the mid()
    // below from starting before the list.
    ASSERT_GE(tabs.size(), 4);
    EXPECT_EQ(tabs.first(), QStringLiteral("Spreadsheet"));
    EXPECT_EQ(tabs.mid(tabs.size() - 2), (QStringList{"Program", "Info"}));
    EXPECT_NE(window->spreadsheetView(), nullptr);
    window->contentItem()->closeWindow();
}

TEST_F(AppEditor, AnAppTheCalculatorNoLongerHasShowsNothingAndSavesNothing)
{
    // The item names an app the calculator does not have. A window still opens for it, but without
    // tabs.
    CCalcTreeModelItem *item = calc->group(GroupApps)->addContentChild(QStringLiteral("Vanished"), QString());
    model.openItem(calc, item);
    auto *window = qobject_cast<CAppEditWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tabs()->count(), 0);
    sent();
    {
        // Answers the error box and records its text, which is compared below.
        BoxAnswerer boxes;
        EXPECT_FALSE(window->save());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The app could not be saved.")});
    }
    EXPECT_TRUE(sent().empty());
    item->closeWindow();
}

TEST(AppVariableNames, OnlyPlainNamesGoIntoEvaluatedText)
{
    desktopApplication();
    const struct {
        const char *app;
        bool builtIn;
        const char *variable;
        const char *expected;
    } cases[] = {
        {"Function", true, "F1", "Function.F1"},
        {"My Func", false, "F1", "My_Func.F1"},
        {"X\";DELVAR", false, "F1", ""},
        {"Mine", false, "F1)+(1", ""},
        {"Mine", false, "", ""},
    };
    // The name becomes part of a text that is evaluated, so a quote, semicolon or bracket in
    // either half gives an empty result instead of a partly cleaned name. A space in an app's name
    // is the exception and turns into an underscore: My Func gives My_Func.F1.
    for (const auto &c : cases)
        EXPECT_EQ(
            CAppEditWindow::fullVariableName(QString::fromLatin1(c.app), c.builtIn, QString::fromLatin1(c.variable)),
            QString::fromLatin1(c.expected))
            << c.app << " " << c.variable;
}

} // namespace
