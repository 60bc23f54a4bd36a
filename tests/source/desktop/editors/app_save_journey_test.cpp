// Saving an app from the app editor, with simulated calculators: a change
// of a Symbolic definition or of a sheet's cell reaches the calculator, and
// the app's program file, which the user never touched (the Program tab
// shows its template), stays as it was on both sides; the calculator's
// current app is the one it had before the save.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"

#include <QTabWidget>

#include <functional>

namespace {

class AppSaveJourney : public JourneyTest {
protected:
    CCalcTreeModelItem *startAlpha()
    {
        startCalculator(QStringLiteral("Alpha"), true);
        startDesktop();
        CCalcTreeModelItem *alpha = listed(QStringLiteral("Alpha"));
        if (alpha)
            expand(alpha);
        return alpha;
    }
    // Sends a note after everything sent so far and waits until the
    // calculator holds it: what went before has arrived by then.
    bool settle(const CCalcTreeModelItem *calculator)
    {
        const QString name = QStringLiteral("Settled%1").arg(++m_notes);
        const QString path = app->folders().content + QLatin1Char('/') + name + QStringLiteral(".vexanote");
        writeFile(path, utf16(name));
        app->sendFilesToCalculators({QUrl::fromLocalFile(path)}, {calculator->deviceId});
        return pumpUntil([&] { return QFile::exists(calculators[0].folder + QLatin1Char('/') + name + ".vexanote"); });
    }
    static CCalcTreeModelItem *appNamed(const CCalcTreeModelItem *calculator, const QString &name)
    {
        const CCalcTreeModelItem *apps = calculator->group(GroupApps);
        for (int row = 0; apps && row < apps->rowCount(); ++row)
            if (apps->child(row)->name() == name || apps->child(row)->firmwareName() == name)
                return apps->child(row);
        return nullptr;
    }
    int m_notes = 0;
};

// The first cell of the tab of that title, as the grid's editor commits it.
void editFirstCell(CAppEditWindow *editor, const QString &tab, const QString &text)
{
    for (int i = 0; i < editor->tabs()->count(); ++i) {
        if (editor->tabs()->tabText(i) != tab)
            continue;
        editor->tabs()->setCurrentIndex(i);
        auto *view = qobject_cast<QAbstractItemView *>(editor->tabs()->widget(i));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->model()->setData(view->model()->index(0, 0), text, Qt::EditRole));
        return;
    }
    ADD_FAILURE() << "no tab " << tab.toStdString();
}

TEST_F(AppSaveJourney, ASaveWritesWhatTheUserChangedAndNoProgramTheyNeverWrote)
{
    CCalcTreeModelItem *alpha = startAlpha();
    ASSERT_NE(alpha, nullptr);
    const struct {
        const char *app;
        const char *tab;
        const char *typed;
    } cases[] = {
        {"MyFunction", "Symbolic", "SIN(X)*3"},
        {"Spreadsheet", "Spreadsheet", "4321"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.app);
        CCalcTreeModelItem *item = appNamed(alpha, name);
        ASSERT_NE(item, nullptr) << c.app;
        const QString program = item->firmwareName() + QStringLiteral(".vexaappprgm");
        const QString appFile = item->firmwareName() + QStringLiteral(".vexaapp");
        const TFileBytes calculatorBefore = folderBytes(calculators[0].folder);
        const TFileBytes copyBefore = folderBytes(mirror(alpha));
        model->openItem(alpha, item);
        auto *editor = qobject_cast<CAppEditWindow *>(item->window.data());
        ASSERT_NE(editor, nullptr) << c.app;
        EXPECT_TRUE(editor->programView()->toPlainText().startsWith(QStringLiteral("EXPORT "))) << c.app
            << ": the Program tab shows the template of an app without program";
        editFirstCell(editor, QString::fromLatin1(c.tab), QString::fromLatin1(c.typed));
        ASSERT_TRUE(editor->isChanged()) << c.app;
        {
            BoxAnswerer boxes;
            ASSERT_TRUE(editor->save()) << c.app;
            EXPECT_TRUE(boxes.texts.isEmpty()) << c.app << ": " << names(boxes.texts);
        }
        ASSERT_TRUE(pumpUntil([&] { return fileBytes(calculators[0].folder + QLatin1Char('/') + appFile) !=
                                           calculatorBefore.value(appFile); }))
            << c.app << ": the change did not reach the calculator";
        ASSERT_TRUE(settle(alpha));
        const TFileBytes calculatorAfter = folderBytes(calculators[0].folder);
        EXPECT_EQ(calculatorAfter.value(program), calculatorBefore.value(program))
            << c.app << ": the calculator's program file changed";
        EXPECT_FALSE(calculatorAfter.value(program).contains(utf16(QStringLiteral("EXPORT")))) << c.app;
        EXPECT_EQ(folderBytes(mirror(alpha)).value(program), copyBefore.value(program))
            << c.app << ": the desktop's copy of the program file changed";
        editor->close();
    }
}

// The calculator in a child process logs the name of its current app after
// each link command it handles.
void logCurrentAppAfterEachCommand()
{
    processSimulatedCommand();
    CApp *app = g_system ? g_system->currentApp : nullptr;
    logSimulatedLine("app:" + (app ? QString::fromUtf16(app->Name()).toStdString() : std::string("none")));
}

class AppSaveCurrentApp : public SimulatedCalculatorWindow {
protected:
    QString lastCurrentApp() const
    {
        const QStringList lines = readSimulatedLog(log).filter(QStringLiteral("app:"));
        return lines.isEmpty() ? QString() : lines.constLast().mid(4);
    }
    // Lists the calculator again and waits for it: the messages sent before
    // have been handled by then.
    void settle()
    {
        const qsizetype before = readSimulatedLog(log).size();
        model->refreshCalculator(calc, true);
        ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded && readSimulatedLog(log).size() > before; }));
    }
    CCalcTreeModelItem *appNamed(const QString &name) const
    {
        const CCalcTreeModelItem *apps = calc->group(GroupApps);
        for (int row = 0; apps && row < apps->rowCount(); ++row)
            if (apps->child(row)->name() == name || apps->child(row)->firmwareName() == name)
                return apps->child(row);
        return nullptr;
    }
};

TEST_F(AppSaveCurrentApp, SavingAppsFromTheEditorLeavesTheCalculatorsCurrentApp)
{
    StartWith(logCurrentAppAfterEachCommand, [](CSimulatedCalculator &calculator) {
        calculator.Context().select();
        // A copy of Function, as the App Library's Save makes one, which is
        // the app the calculator shows. (The child reports no failure: the
        // log says what its current app is.)
        if (CApp *function = g_system->FindApp(u"Function"))
            if (function->SaveAsCopy(u"MyFunction", 0))
                g_system->StartApp(g_system->FindApp(u"MyFunction"), false);
        calculator.Context().detach();
    });
    ASSERT_FALSE(HasFatalFailure());
    ShowContentInMainWindow();
    ASSERT_FALSE(HasFatalFailure());
    const QString shown = lastCurrentApp();
    ASSERT_EQ(shown, QStringLiteral("MyFunction"));
    for (const char *appName : {"MyFunction", "Spreadsheet"}) {
        CCalcTreeModelItem *item = appNamed(QLatin1String(appName));
        ASSERT_NE(item, nullptr) << appName;
        model->openItem(calc, item);
        auto *editor = qobject_cast<CAppEditWindow *>(item->window.data());
        ASSERT_NE(editor, nullptr) << appName;
        editor->contentChanged();
        ASSERT_TRUE(editor->save()) << appName;
        editor->close();
        settle();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(lastCurrentApp().toStdString(), shown.toStdString()) << "after saving " << appName;
    }
}

} // namespace
