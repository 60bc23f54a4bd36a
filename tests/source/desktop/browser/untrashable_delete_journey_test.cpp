// Delete in the content browser where the trash cannot be made (the data
// folder lies below a file, as a home without a writable data folder): the
// user is asked whether to delete for good; Yes deletes, No keeps, and
// nothing lands in the working folder or anywhere else. A simulated
// calculator in the class keeps what it holds.
#include "source/desktop/browser/content_browser.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QDirIterator>
#include <QItemSelectionModel>

namespace {

// An environment variable set for the test and put back after it.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_before;
};

// Every file and folder below the folder, by relative path.
QStringList everythingIn(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

class UntrashableDelete : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // A home whose data folder cannot be made: it would lie below a file.
        const QString scratch = store.dir.path() + QStringLiteral("/scratch");
        QDir().mkpath(scratch + QStringLiteral("/working"));
        writeFile(scratch + QStringLiteral("/home"), "a file, not a folder");
        home = std::make_unique<TEnvironmentValue>("HOME", scratch + QStringLiteral("/home"));
        data = std::make_unique<TEnvironmentValue>("XDG_DATA_HOME", scratch + QStringLiteral("/home/.local/share"));
        working = scratch + QStringLiteral("/working");
        workingBefore = QDir::currentPath();
        QDir::setCurrent(working);
        student = startCalculator(QStringLiteral("Ann"), true);
        startDesktop();
        g_mainWindow = app.get();
        ASSERT_NE(listed(QStringLiteral("Ann")), nullptr);
        browser = app->fileBrowser();
    }
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
        QDir::setCurrent(workingBefore);
        data.reset();
        home.reset();
    }
    void select(const QString &path)
    {
        QModelIndex index;
        ASSERT_TRUE(pumpUntil([&] {
            index = browser->fileModel()->index(path);
            return index.isValid();
        }));
        browser->selectionModel()->clearSelection();
        browser->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<TEnvironmentValue> home;
    std::unique_ptr<TEnvironmentValue> data;
    QString working;
    QString workingBefore;
    int student = -1;
    CFileBrowserView *browser = nullptr;
};

TEST_F(UntrashableDelete, TheUserIsAskedToDeleteForGoodAndNothingLandsInTheWorkingFolder)
{
    const QString content = app->folders().content;
    const QString note = content + QStringLiteral("/Week1.vexanote");
    writeFile(note, utf16(QStringLiteral("week one")));
    const TFileBytes calculatorBefore = folderBytes(calculators[std::size_t(student)].folder);
    const struct {
        QMessageBox::StandardButton answer;
        bool kept;
        const char *status;
    } cases[] = {
        {QMessageBox::No, true, "Not deleted: Week1.vexanote"},
        {QMessageBox::Yes, false, "Deleted for good: Week1.vexanote"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        select(note);
        BoxAnswerer boxes({QMessageBox::Ok, c.answer}, QStringLiteral("untrashable"));
        browser->deleteAction()->trigger();
        ASSERT_EQ(boxes.texts.size(), 2) << names(boxes.texts);
        EXPECT_EQ(boxes.texts[0], QStringLiteral("Are you sure you want to delete this item?\n\nWeek1.vexanote"));
        EXPECT_TRUE(boxes.texts[1].startsWith(QStringLiteral("The trash cannot take:\nWeek1.vexanote: the trash "
                                                             "folder ")))
            << boxes.texts[1].toStdString();
        EXPECT_TRUE(boxes.texts[1].endsWith(QStringLiteral("Delete for good? It cannot be brought back.")));
        EXPECT_EQ(QFile::exists(note), c.kept);
        EXPECT_EQ(app->statusBar()->currentMessage(), QString::fromUtf8(c.status));
        EXPECT_EQ(everythingIn(working), QStringList()) << "nothing lands in the working folder";
    }
    EXPECT_EQ(everythingIn(QFileInfo(note).absolutePath()).filter(QStringLiteral("Week1")), QStringList());
    EXPECT_EQ(differingFiles(calculatorBefore, folderBytes(calculators[std::size_t(student)].folder)), "")
        << "the calculator keeps what it holds";
}

} // namespace
