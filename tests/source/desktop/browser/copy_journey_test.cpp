// Copying content as a teacher does, with simulated calculators in child
// processes: a program written in the Content folder, sent to a calculator
// and dragged back into a folder of the PC, and a note dragged from one
// calculator onto another. Each step is checked byte for byte on both
// sides: the calculators' own files and the desktop's.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_calculators_window.h"

#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QMimeData>
#include <QUrl>

namespace {

const QString kProgram = QStringLiteral("EXPORT Trip()\nBEGIN\n  LOCAL θ:=π/4;\n  PRINT(\"x→y ≤ 2\");\n"
                                        "  RETURN SIN(θ);\nEND;");
const QString kNote =
    QStringLiteral("Week 3: vectors\nθ between u and v: cos θ = u·v/(|u||v|)\nÜbung 4 → page 12");

class CopyJourney : public SimulatedCalculatorsWindow {
protected:
    // The files of the item as the tree drags them.
    QList<QUrl> dragged(const CCalcTreeModelItem *item) const
    {
        return CCalcTreeView::dragUrls(item, app->folders().calculators);
    }
    // Dropped onto a folder of the PC; waits for the copy job.
    void dropOnFolder(const QList<QUrl> &urls, const QString &folder)
    {
        QMimeData data;
        data.setUrls(urls);
        QDir().mkpath(folder);
        app->LaunchCopyMove(&data, folder, {});
        ASSERT_TRUE(pumpUntil([&] { return !app->copyJobRunning() && !app->progressBox(); }));
    }
    // Waits until the file holds exactly the bytes.
    static bool arrives(const QString &path, const QByteArray &bytes)
    {
        return pumpUntil([&] { return fileBytes(path) == bytes; });
    }
};

TEST_F(CopyJourney, AProgramGoesToTheCalculatorAndComesBackWhole)
{
    StartWith({{QStringLiteral("Room A")}});
    if (HasFatalFailure())
        return;
    // New program in the Content folder, typed and saved in its editor.
    CFileBrowserView *browser = app->fileBrowser();
    browser->setNameAsker([](const QString &, QString *name) {
        *name = QStringLiteral("Trip");
        return true;
    });
    browser->onFileBrowserNewProgram();
    CCalcTreeModelItem *local = app->localModel()->rootItem();
    CCalcTreeModelItem *written = CCalcTreeModel::findChildByName(local->group(GroupPrograms), QStringLiteral("Trip"));
    ASSERT_NE(written, nullptr);
    auto *editor = qobject_cast<CProgramEditorWindow *>(written->window.data());
    ASSERT_NE(editor, nullptr);
    editor->view()->setPlainText(kProgram);
    ASSERT_TRUE(editor->save());
    editor->close();
    const QString sent = app->folders().content + QStringLiteral("/Trip.vexaprgm");
    const QByteArray bytes = fileBytes(sent);
    ASSERT_TRUE(bytes.contains(utf16(kProgram))) << "the file holds the program's text";

    // Content folder -> calculator.
    app->sendFilesToCalculators({QUrl::fromLocalFile(sent)}, {calcs[0].item->deviceId});
    EXPECT_TRUE(arrives(calcFolder(0) + QStringLiteral("/Trip.vexaprgm"), bytes))
        << fileBytes(calcFolder(0) + QStringLiteral("/Trip.vexaprgm")).size() << " of " << bytes.size();

    // Calculator -> desktop: the content fetched again from the calculator,
    // then the program dragged into a folder of the PC.
    model->refreshCalculator(calcs[0].item, true);
    ASSERT_TRUE(pumpUntil([&] { return calcs[0].item->contentLoaded; }));
    const CCalcTreeModelItem *program =
        CCalcTreeModel::findChildByName(calcs[0].item->group(GroupPrograms), QStringLiteral("Trip"));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Trip.vexaprgm")), bytes);
    const QString back = app->folders().content + QStringLiteral("/Back");
    dropOnFolder(dragged(program), back);
    EXPECT_EQ(fileBytes(back + QStringLiteral("/Trip.vexaprgm")), bytes);
    EXPECT_EQ(fileBytes(sent), bytes) << "the file sent is left as it was";
}

TEST_F(CopyJourney, ANoteGoesFromOneCalculatorToAnother)
{
    StartWith({{QStringLiteral("Room A"), processSimulatedCommand,
                [](CSimulatedCalculator &calc) {
                    calc.Context().storeNote(u"Memo", kNote.toStdU16String());
                    calc.Context().detach();
                }},
               {QStringLiteral("Room B")}});
    if (HasFatalFailure())
        return;
    const QByteArray source = fileBytes(calcFolder(0) + QStringLiteral("/Memo.vexanote"));
    ASSERT_TRUE(source.startsWith(utf16(kNote)));
    EXPECT_FALSE(QFile::exists(calcFolder(1) + QStringLiteral("/Memo.vexanote")));

    ASSERT_TRUE(loadContent(0));
    const CCalcTreeModelItem *memo =
        CCalcTreeModel::findChildByName(calcs[0].item->group(GroupNotes), QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Memo.vexanote")), source);

    // Dragged from Room A's tree onto Room B.
    QMimeData data;
    data.setUrls(dragged(memo));
    app->LaunchSendDragData(&data, {calcs[1].item->deviceId});
    EXPECT_TRUE(arrives(calcFolder(1) + QStringLiteral("/Memo.vexanote"), source))
        << fileBytes(calcFolder(1) + QStringLiteral("/Memo.vexanote")).size() << " of " << source.size();
    EXPECT_EQ(fileBytes(calcFolder(0) + QStringLiteral("/Memo.vexanote")), source) << "the source keeps its note";
    EXPECT_NE(CCalcTreeModel::findChildByName(calcs[1].item->group(GroupNotes), QStringLiteral("Memo")), nullptr);
    EXPECT_EQ(fileBytes(mirrorFolder(1) + QStringLiteral("/Memo.vexanote")), source);
    // Read back from Room B itself.
    model->refreshCalculator(calcs[1].item, true);
    ASSERT_TRUE(pumpUntil([&] { return calcs[1].item->contentLoaded; }));
    EXPECT_EQ(fileBytes(mirrorFolder(1) + QStringLiteral("/Memo.vexanote")), source);
}

} // namespace
