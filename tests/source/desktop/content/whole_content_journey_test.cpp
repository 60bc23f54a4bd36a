// Content that cannot be stored whole, with simulated calculators in child
// processes: a program too large for the firmware to compile, program files
// that are no program, a note whose styles the editor does not keep, an
// object whose name holds a NUL and a zip archive holding a file larger
// than the largest object. Each is kept whole or refused aloud, and what
// either side held stays byte for byte; a marker sent after it shows that
// the calculator has had everything sent before.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculators_window.h"
#include "tests/source/desktop/simulated_command_log.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"

#include "Tamsk/eqw/notes/eqw_note_record.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QLabel>
#include <QMdiArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUrl>

#include <sys/socket.h>

#include <cstdlib>

namespace {

const QString kHeld = QStringLiteral("EXPORT Long5()\nBEGIN\nRETURN 1;\nEND;");

// A program of n statements in one block, exporting Long5.
QString long5Program(int statements)
{
    QString text = QStringLiteral("EXPORT Long5()\nBEGIN\n");
    for (int i = 0; i < statements; ++i)
        text += QStringLiteral("  A:=A+1;\n");
    return text + QStringLiteral("END;");
}

QByteArray littleEndian32(std::uint32_t value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

// A whole program file holding the text, as a program not yet compiled is
// written: an empty name table, then the text with its terminator.
QByteArray programFile(const QString &text)
{
    const QByteArray source = utf16(text) + QByteArray(2, '\0');
    return littleEndian32(ProgramTableHeader) + QByteArray(int(ProgramTableHeader), '\0') +
           littleEndian32(std::uint32_t(source.size())) + source;
}

// The name table's length: the first four bytes of a program file.
std::uint32_t tableLength(const QByteArray &file)
{
    std::uint32_t length = 0;
    for (int i = 3; i >= 0 && file.size() >= 4; --i)
        length = length << 8 | std::uint8_t(file[i]);
    return length;
}

// In the calculator, before it runs: a program as the link stores one.
void holdProgram(CSimulatedCalculator &calc, const char16_t *name, const QString &text)
{
    calc.Context().select();
    auto *program = new CProgram;
    program->Init(name, true, nullptr, 0);
    calc.System().AddProgram(program);
    program->SetText(DupWideText(text.utf16(), int(2 * text.size())), true, false);
    program->SaveIfChanged();
    calc.Context().detach();
}

// A note as the calculator's own editor stores it: its text, then the
// styled form of its tree, with "Bold" in bold.
std::u16string styledNote()
{
    CEqw5Tree tree(eqw_test::Note(), u"Bold words and plain ones");
    tree.Layout(&eqw_test::Screen());
    CEqw5NodeText *run = eqw_test::RunWith(tree.root, u"Bold");
    tree.cursor.Set(run, 0);
    tree.SetSelectionAnchor();
    tree.cursor.Set(run, 4);
    tree.ExtendSelection();
    TEqwFormat bold = EqwDefaultNoteFormat();
    bold.style |= 1u << 10;
    tree.ApplyStyle(bold, EqwStateBold);
    TNoteData data;
    const std::u16string pair = EqwUpdateNoteData(data, tree) ? std::u16string(data.texts, data.size / 2 - 1)
                                                              : std::u16string();
    std::free(data.texts);
    return pair;
}

// An object message as a calculator sends one, its name taken whole.
std::vector<std::uint8_t> objectMessage(int type, const std::u16string &name, const QByteArray &data)
{
    std::vector<std::uint8_t> m(LINK_HEADER_SIZE);
    m[0] = CMD_OBJECT;
    m[1] = PROTOCOL_VERSION_MAX;
    WriteBigEndian32(&m[2], std::uint32_t(4 + 2 * name.size() + std::size_t(data.size())));
    m[6] = std::uint8_t(type);
    m[7] = std::uint8_t(2 * name.size());
    for (char16_t c : name) {
        m.push_back(std::uint8_t(c));
        m.push_back(std::uint8_t(c >> 8));
    }
    m.insert(m.end(), data.begin(), data.end());
    std::uint16_t crc = 0;
    TLinkHeader(m.data(), m.size()).SetCrc(crc);
    return m;
}

void sendFromCalculator(const std::vector<std::uint8_t> &message)
{
    std::size_t at = 0;
    while (at < message.size()) {
        const ssize_t n = ::send(g_simulatedCalcFd, message.data() + at, message.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += std::size_t(n);
    }
}

// Sends its content when asked, then a program, a note and an exam
// configuration named "Victim", a NUL and "x", and last a note Marker.
void ContentWithNulNames()
{
    if (logAndProcessSimulatedCommand() != CMD_LIST_CONTENT)
        return;
    const std::u16string name(u"Victim\0x", 8);
    ExamConfig exam;
    exam.Init(u"Evil");
    QByteArray examBytes(int(ExamConfigBytes), '\0');
    exam.WriteBytes(reinterpret_cast<std::uint8_t *>(examBytes.data()));
    sendFromCalculator(objectMessage(6, name, utf16(QStringLiteral("EXPORT EVIL()\nBEGIN\nEND;"))));
    sendFromCalculator(objectMessage(5, name, utf16(QStringLiteral("evil")) + QByteArray(2, '\0')));
    sendFromCalculator(objectMessage(11, name, examBytes));
    sendFromCalculator(objectMessage(5, u"Marker", utf16(QStringLiteral("marker")) + QByteArray(2, '\0')));
}

class WholeContentJourney : public SimulatedCalculatorsWindow {
protected:
    QString status() const { return app->statusBar()->currentMessage(); }
    QString contentFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = app->folders().content + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    void sendFile(const QString &path, int i = 0)
    {
        app->sendFilesToCalculators({QUrl::fromLocalFile(path)}, {calcs[std::size_t(i)].item->deviceId});
    }
    // A note sent after everything else; true once the calculator has it,
    // and so all that was sent before.
    bool sendMarker(int i = 0)
    {
        const QString file = QStringLiteral("Marker%1.vexanote").arg(++m_markers);
        sendFile(contentFile(file, utf16(file)), i);
        return pumpUntil([&] { return QFile::exists(calcFolder(i) + QLatin1Char('/') + file); });
    }
    QByteArray calcFile(const QString &name, int i = 0) const
    {
        return fileBytes(calcFolder(i) + QLatin1Char('/') + name);
    }
    CCalcTreeModelItem *itemOf(int i, TTreeGroup group, const QString &name) const
    {
        return CCalcTreeModel::findChildByName(calcs[std::size_t(i)].item->group(group), name);
    }

    int m_markers = 0;
};

TEST_F(WholeContentJourney, AProgramTooLargeToCompileWholeIsRefusedAloudAndOneWithinKeepsItsTable)
{
    StartWith({{QStringLiteral("Room A"), processSimulatedCommand,
                [](CSimulatedCalculator &calc) { holdProgram(calc, u"Long5", kHeld); }}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(loadContent(0));
    const QByteArray held = calcFile(QStringLiteral("Long5.vexaprgm"));
    ASSERT_EQ(tableLength(held), 28u) << "12 bytes of counts and the entry of Long5";
    ASSERT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Long5.vexaprgm")), held);

    // From a file of the Content folder: 20,000 statements in one block.
    QSignalSpy said(model, &CCalcTreeModel::statusText);
    sendFile(contentFile(QStringLiteral("Long5.vexaprgm"), programFile(long5Program(20000))));
    ASSERT_TRUE(sendMarker());
    EXPECT_TRUE(said.contains(QVariantList{QStringLiteral(
        "Program (Long5) too large for the calculator, whose blocks hold at most 10000 statements - ignored")}))
        << "refused aloud";
    EXPECT_EQ(calcFile(QStringLiteral("Long5.vexaprgm")), held) << "the calculator keeps its program";
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Long5.vexaprgm")), held);

    // From the program editor: not stored, not sent, and said in a box.
    CCalcTreeModelItem *item = itemOf(0, GroupPrograms, QStringLiteral("Long5"));
    ASSERT_NE(item, nullptr);
    model->openItem(calcs[0].item, item);
    auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr);
    editor->view()->setPlainText(long5Program(20000));
    {
        BoxAnswerer boxes;
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                                   "The program could not be saved. It is too large for the calculator to compile: a block "
                                   "holds at most 10000 statements.")});
    }
    ASSERT_TRUE(sendMarker());
    EXPECT_EQ(calcFile(QStringLiteral("Long5.vexaprgm")), held);
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Long5.vexaprgm")), held);

    // 3,000 statements: stored and sent with the table of Long5.
    const QString within = long5Program(3000);
    editor->view()->setPlainText(within);
    ASSERT_TRUE(editor->save());
    ASSERT_TRUE(pumpUntil([&] { return calcFile(QStringLiteral("Long5.vexaprgm")).contains(utf16(within)); }));
    const QByteArray stored = calcFile(QStringLiteral("Long5.vexaprgm"));
    EXPECT_EQ(tableLength(stored), 28u) << "the calculator keeps the export table";
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Long5.vexaprgm")), stored);
}

TEST_F(WholeContentJourney, AProgramFileThatIsNoProgramIsRefusedAloudAndReplacesNothing)
{
    StartWith({{QStringLiteral("Room A"), processSimulatedCommand, [](CSimulatedCalculator &calc) {
                    for (const char16_t *name : {u"Junk", u"Cut", u"Counts"})
                        holdProgram(calc, name, QStringLiteral("EXPORT Kept()\nBEGIN\nRETURN 2;\nEND;"));
                }}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(loadContent(0));
    const QByteArray whole = programFile(QStringLiteral("EXPORT New()\nBEGIN\nEND;"));
    QByteArray counts = whole;
    counts[4] = 1;  // one variable, whose entry the table does not hold
    const struct {
        const char *file;
        QByteArray bytes;
    } cases[] = {
        {"Junk.vexaprgm", QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7)},
        {"Cut.vexaprgm", whole.left(whole.size() - 6)},
        {"Counts.vexaprgm", counts},
    };
    CFileBrowserView *browser = app->fileBrowser();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        const QString path = contentFile(file, c.bytes);
        const QByteArray held = calcFile(file);
        ASSERT_FALSE(held.isEmpty());
        const QString refusal = QStringLiteral("Program (%1) file damaged - ignored").arg(file);

        QSignalSpy said(model, &CCalcTreeModel::statusText);
        sendFile(path);
        ASSERT_TRUE(sendMarker());
        EXPECT_TRUE(said.contains(QVariantList{refusal})) << "refused aloud";
        EXPECT_EQ(calcFile(file), held) << "the calculator keeps its program";
        EXPECT_EQ(fileBytes(mirrorFolder(0) + QLatin1Char('/') + file), held);

        // Opened from the browser: no editor, no template, a word instead.
        ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(path).isValid(); }));
        browser->onDblClickedFileBrowserView(browser->fileModel()->index(path));
        EXPECT_EQ(status(), refusal);
        EXPECT_TRUE(app->mdiArea()->subWindowList().isEmpty()) << "an editor opened";
        EXPECT_EQ(fileBytes(path), c.bytes) << "the file itself is left alone";
    }
}

TEST_F(WholeContentJourney, ANoteSavedUnchangedKeepsItsStylesAndAChangedOneSaysTheyGo)
{
    StartWith({{QStringLiteral("Room A"), processSimulatedCommand, [](CSimulatedCalculator &calc) {
                    calc.Context().storeNote(u"Styled", styledNote());
                    calc.Context().storeNote(u"Plain", u"Nothing styled here");
                    calc.Context().detach();
                }}});
    if (HasFatalFailure())
        return;
    const QByteArray styled = calcFile(QStringLiteral("Styled.vexanote"));
    ASSERT_TRUE(styled.startsWith(utf16(QStringLiteral("Bold words and plain ones")) + QByteArray(2, '\0')));
    ASSERT_GT(styled.size(), 2 * (25 + 1) + 2) << "the styled form follows the text";
    ASSERT_TRUE(loadContent(0));
    ASSERT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Styled.vexanote")), styled);

    CCalcTreeModelItem *item = itemOf(0, GroupNotes, QStringLiteral("Styled"));
    ASSERT_NE(item, nullptr);
    model->openItem(calcs[0].item, item);
    auto *editor = qobject_cast<CNoteEditorWindow *>(item->window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->view()->toPlainText(), QStringLiteral("Bold words and plain ones"));
    EXPECT_TRUE(editor->stylesNotice()->isVisibleTo(editor)) << "the editor says the styles are not kept";

    // Saved unchanged: the same bytes on both sides.
    ASSERT_TRUE(editor->save());
    ASSERT_TRUE(sendMarker());
    EXPECT_EQ(calcFile(QStringLiteral("Styled.vexanote")), styled);
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Styled.vexanote")), styled);

    // Saved changed: the text alone, a note the calculator reads as plain.
    editor->view()->setPlainText(QStringLiteral("Bold words, now plain"));
    ASSERT_TRUE(editor->save());
    const QByteArray plain = utf16(QStringLiteral("Bold words, now plain")) + QByteArray(2, '\0');
    EXPECT_TRUE(pumpUntil([&] { return calcFile(QStringLiteral("Styled.vexanote")) == plain; }))
        << calcFile(QStringLiteral("Styled.vexanote")).size() << " bytes";
    EXPECT_EQ(fileBytes(mirrorFolder(0) + QStringLiteral("/Styled.vexanote")), plain);
    {
        BoxAnswerer boxes({QMessageBox::No});
        editor->close();
    }

    // A plain note says nothing until Bold is used, which is not kept.
    CCalcTreeModelItem *other = itemOf(0, GroupNotes, QStringLiteral("Plain"));
    ASSERT_NE(other, nullptr);
    model->openItem(calcs[0].item, other);
    auto *plainEditor = qobject_cast<CNoteEditorWindow *>(other->window.data());
    ASSERT_NE(plainEditor, nullptr);
    EXPECT_FALSE(plainEditor->stylesNotice()->isVisibleTo(plainEditor));
    plainEditor->boldAction()->trigger();
    EXPECT_TRUE(plainEditor->stylesNotice()->isVisibleTo(plainEditor));
    BoxAnswerer boxes({QMessageBox::No});
    plainEditor->close();
}

TEST_F(WholeContentJourney, AnObjectWhoseNameHoldsANulLeavesTheShorterNameAlone)
{
    StartWith({{QStringLiteral("Room A"), ContentWithNulNames, [](CSimulatedCalculator &calc) {
                    holdProgram(calc, u"Victim", QStringLiteral("EXPORT Victim()\nBEGIN\nRETURN 3;\nEND;"));
                    ExamConfig exam;
                    exam.Init(u"Victim");
                    calc.Context().saveExamMode(u"Victim", exam);
                    calc.Context().storeNote(u"Victim", u"the victim's note");
                    calc.Context().detach();
                }}});
    if (HasFatalFailure())
        return;
    QSignalSpy said(model, &CCalcTreeModel::statusText);
    ASSERT_TRUE(loadContent(0));
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(mirrorFolder(0) + QStringLiteral("/Marker.vexanote")); }))
        << "the calculator's last object did not arrive";
    for (TFileKind kind : {FileKindProgram, FileKindNote, FileKindExamMode}) {
        const QString file = QStringLiteral("Victim") + QString::fromUtf16(FileKindExtension(kind));
        SCOPED_TRACE(file.toStdString());
        const QByteArray own = calcFile(file);
        ASSERT_FALSE(own.isEmpty());
        EXPECT_EQ(fileBytes(mirrorFolder(0) + QLatin1Char('/') + file), own) << "the desktop's Victim was replaced";
    }
    const QVariantList refusal{QString::fromUtf8("Object (Victim\\0x) name not usable - ignored")};
    EXPECT_EQ(said.count(refusal), 3) << "each is refused aloud";
    calcs[0].item->selectContext();
    EXPECT_EQ(QString::fromUtf16(calcs[0].item->context->findProgram(u"Victim")->GetText()),
              QStringLiteral("EXPORT Victim()\nBEGIN\nRETURN 3;\nEND;"));
    calcs[0].item->context->detach();
}

TEST_F(WholeContentJourney, AZipHoldingAFileLargerThanTheLargestObjectIsRefusedAloud)
{
    StartWith({{QStringLiteral("Room A")}});
    if (HasFatalFailure())
        return;
    // One byte pair past the largest object, beside a small note.
    const QByteArray big(int(LINK_MAX_OBJECT_DATA) + 2, 'a');
    const QByteArray zip = zipBytes({{QStringLiteral("Small.vexanote"), utf16(QStringLiteral("small"))},
                                     {QStringLiteral("Big.vexanote"), big}});
    const QString archive = contentFile(QStringLiteral("Big.zip"), zip);
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(archive).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(archive));
    browser->sendAction()->trigger();
    ASSERT_TRUE(pumpUntil([&] { return !browser->zipSendRunning(); }));
    EXPECT_EQ(status(), QStringLiteral("Big.zip: an entry is larger than the largest object: at most 3072000 bytes"));
    ASSERT_TRUE(sendMarker());
    EXPECT_FALSE(QFile::exists(calcFolder(0) + QStringLiteral("/Small.vexanote"))) << "a refused archive sent a file";
    EXPECT_EQ(QDir(app->folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "nothing is left unpacked";
}

} // namespace
