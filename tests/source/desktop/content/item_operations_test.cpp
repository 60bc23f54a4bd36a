// The operations on content items: creating and renaming through the
// tree's name editing, the name checks and clash boxes, deleting, clearing
// and Save copy, each with the messages the item's calculator gets.
#include "tests/source/desktop/content_operations_support.h"

#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Gives a test one connected calculator, Ann, whose tree items are changed through the model. Two
// sides are then compared: what the calculator's context holds and what was sent. A call of sent()
// whose result is dropped empties the record, so later checks see just the messages of the step
// under test.
class ItemOperations : public ContentModelTest {
protected:
    // The base sets up first, since connect needs its model. A failed ASSERT here makes the test
    // framework skip the test body, so tests use calc and its context without checking them.
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect(kCalculatorId, QStringLiteral("Ann"));
        ASSERT_NE(calc, nullptr);
        ASSERT_NE(calc->context, nullptr);
    }
    // A new empty-named child of the group whose name is then committed,
    // as the tree's New action and the in-place editor do.
    CCalcTreeModelItem *create(TTreeGroup group, const QString &name)
    {
        // The item is returned whether or not the name was accepted, because the result of setData
        // is dropped. A test that expects a refusal calls setData itself.
        CCalcTreeModelItem *item = calc->group(group)->addContentChild(QString(), QString());
        model.setData(item->index(), name, Qt::EditRole);
        return item;
    }
    QString noteOf(const QString &name)
    {
        const TNote *note = calc->context->findNote(name.toStdU16String());
        const QString text = note ? QString::fromStdU16String(note->text ? note->text : u"") : QStringLiteral("<none>");
        calc->context->detach();
        return text;
    }
    // The pointer found is reduced to a yes or no before detach, so no pointer into the context
    // leaves this method.
    bool hasProgram(const QString &name)
    {
        const bool found = calc->context->findProgram(name.toStdU16String()) != nullptr;
        calc->context->detach();
        return found;
    }

    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(ItemOperations, CreatingAProgramStoresItAndSendsIt)
{
    // Drops what connecting sent, so that the creation's message is the first and single one
    // below.
    sent();
    CCalcTreeModelItem *item = create(GroupPrograms, QStringLiteral("P1"));
    EXPECT_EQ(item->firmwareName(), QStringLiteral("P1"));
    EXPECT_EQ(item->text(), QStringLiteral("P1"));
    EXPECT_TRUE(hasProgram(QStringLiteral("P1")));
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].command, CMD_OBJECT);
    EXPECT_EQ(messages[0].type, 6);
    EXPECT_EQ(messages[0].name, u"P1");
    // The text its editor shows.
    const QByteArray text = utf16(QStringLiteral("EXPORT P1()\nBEGIN\n\nEND;"));
    // Comparing whole byte arrays checks the length too, so bytes left over after the text would
    // fail the test.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(messages[0].data.data()), qsizetype(messages[0].data.size())),
              text);
    // The lookups and the creation must each leave the context detached; a g_system still set here
    // would let later code act on Ann by accident.
    EXPECT_EQ(g_system, nullptr) << "no calculator stays current";
}

// P1 and N1 are made first so that the last two cases have something to clash with. The other
// cases break a rule for names and never get as far as a clash.
TEST_F(ItemOperations, NamesAreCheckedAndClashesRefused)
{
    create(GroupPrograms, QStringLiteral("P1"));
    create(GroupNotes, QStringLiteral("N1"));
    sent();
    struct Case {
        TTreeGroup group;
        QString name;
        QString box;
    } cases[] = {
        // The calculator's word, then the rule the name breaks.
        {GroupPrograms, QStringLiteral("1abc"),
         QStringLiteral("Error: Invalid input.\nA name begins with a letter; \"1abc\" begins with 1.")},
        {GroupNotes, QStringLiteral("a:b"),
         QStringLiteral("Error: Invalid input.\nA name holds none of \\ : / * ? < > |; \"a:b\" holds :.")},
        {GroupNotes, QString(), QStringLiteral("Error: Invalid input.\nA name cannot be empty.")},
        {GroupPrograms, QStringLiteral("SIN"),
         QStringLiteral("Error: Invalid input.\n\"SIN\" is the name of a built-in command or variable of the "
                        "calculator.")},
        {GroupNotes, QString(30, QLatin1Char('n')),
         QStringLiteral("Error: Invalid input.\nA name has at most 29 characters; \"%1\" has 30.")
             .arg(QString(30, QLatin1Char('n')))},
        // Longer than a name field: counted as typed.
        {GroupNotes, QString(40, QLatin1Char('n')),
         QStringLiteral("Error: Invalid input.\nA name has at most 29 characters; \"%1\" has 40.")
             .arg(QString(40, QLatin1Char('n')))},
        {GroupNotes, QStringLiteral("memo "),
         QStringLiteral("Error: Invalid input.\nA name does not end with a space or a double quote.")},
        {GroupPrograms, QStringLiteral("P1"), QStringLiteral("A program with same name already exists")},
        {GroupNotes, QStringLiteral("N1"), QStringLiteral("A note with same name already exists")},
    };
    // Each round adds an unnamed row, tries to name it and expects a refusal with exactly one box.
    // The answerer is made anew each time, so its texts hold that case's box alone.
    for (const Case &c : cases) {
        BoxAnswerer boxes;
        CCalcTreeModelItem *item = calc->group(c.group)->addContentChild(QString(), QString());
        EXPECT_FALSE(model.setData(item->index(), c.name, Qt::EditRole)) << c.name.toStdString();
        EXPECT_EQ(boxes.texts, QStringList{c.box}) << c.name.toStdString();
        EXPECT_EQ(item->text(), QString()) << "the item keeps its text";
        // A refused row stays in its group with its empty text, so the test takes it out before
        // the next case.
        calc->group(c.group)->removeRow(item->row());
    }
    // Checked once after the loop: one message from any of the refused names would show here.
    EXPECT_TRUE(sent().empty()) << "nothing was created or sent";
}

// Both renames are refused, but a note given its own name stays silent while a program is reported
// as clashing with itself. The note has to come first, because one answerer collects the boxes of
// both and is checked for being empty in between.
TEST_F(ItemOperations, RenamingToTheSameNameDiffersByKind)
{
    CCalcTreeModelItem *note = create(GroupNotes, QStringLiteral("N1"));
    CCalcTreeModelItem *program = create(GroupPrograms, QStringLiteral("P1"));
    sent();
    BoxAnswerer boxes;
    EXPECT_FALSE(model.setData(note->index(), QStringLiteral("N1"), Qt::EditRole));
    EXPECT_TRUE(boxes.texts.isEmpty()) << "a note keeps its own name without a box";
    EXPECT_FALSE(model.setData(program->index(), QStringLiteral("P1"), Qt::EditRole));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("A program with same name already exists")});
    EXPECT_TRUE(sent().empty());
}

TEST_F(ItemOperations, RenamingANoteMovesItsTextAndTellsTheCalculator)
{
    CCalcTreeModelItem *note = create(GroupNotes, QStringLiteral("Old"));
    // The text is put straight into the context, as an editor would leave it, and the record is
    // emptied afterwards, so the messages below come from the rename.
    calc->context->storeNote(u"Old", u"hello");
    calc->context->detach();
    sent();
    EXPECT_TRUE(model.setData(note->index(), QStringLiteral("New"), Qt::EditRole));
    EXPECT_EQ(note->firmwareName(), QStringLiteral("New"));
    EXPECT_EQ(noteOf(QStringLiteral("New")), QStringLiteral("hello"));
    EXPECT_EQ(noteOf(QStringLiteral("Old")), QStringLiteral("<none>"));
    const std::vector<TSentMessage> messages = sent();
    // The note goes out under its new name before the old one is deleted, so a calculator handling
    // them in order holds the text throughout.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].command, CMD_OBJECT);
    EXPECT_EQ(messages[0].name, u"New");
    // Five characters make ten bytes, low byte first, with no terminator.
    EXPECT_EQ(messages[0].data, (Bytes{'h', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0}));
    EXPECT_EQ(messages[1].command, CMD_DELETE_OBJECT);
    EXPECT_EQ(messages[1].type, 5);
    EXPECT_EQ(messages[1].name, u"Old");
}

TEST_F(ItemOperations, RenamingAProgramKeepsItsText)
{
    CCalcTreeModelItem *program = create(GroupPrograms, QStringLiteral("Old"));
    // Eight bytes are the three characters of 1+2 and the terminator, two bytes each. memcpy
    // returns its target, so the block is allocated, filled and handed over in one expression.
    calc->context->findProgram(u"Old")->SetText(static_cast<char16_t *>(std::memcpy(std::malloc(8), u"1+2", 8)),
                                               true, false);
    calc->context->detach();
    sent();
    EXPECT_TRUE(model.setData(program->index(), QStringLiteral("New"), Qt::EditRole));
    EXPECT_TRUE(hasProgram(QStringLiteral("New")));
    EXPECT_FALSE(hasProgram(QStringLiteral("Old")));
    // A summary entry reads command, type and name. In these tests 247 goes with an object that is
    // sent and 235 with one that is deleted; type 6 is a program. The order is the same as for a
    // note: new name first, then the old one deleted.
    EXPECT_EQ(sentSummary(), (QStringList{"247:6:New", "235:6:Old"}));
}

TEST_F(ItemOperations, ExamConfigurationsAreMadeAndRenamedWithTheirSettings)
{
    CCalcTreeModelItem *exam = create(GroupExamModes, QStringLiteral("Quiz"));
    ExamConfig *config = calc->context->findExamMode(u"Quiz");
    ASSERT_NE(config, nullptr);
    // A new configuration starts with a timeout of 15. It is left alone here, so finding 15 again
    // after the rename shows that the untouched setting came along too.
    EXPECT_EQ(config->timeout, 15);
    config->SetDisabled(3, true);
    config->SetPassword(u"pw");
    // The changed settings are saved under the old name before the rename, which has to carry them
    // over: the disabled entry 3 and the password are looked for under Final.
    calc->context->saveExamMode(u"Quiz", *config);
    calc->context->detach();
    sent();

    EXPECT_TRUE(model.setData(exam->index(), QStringLiteral("Final"), Qt::EditRole));
    const ExamConfig *renamed = calc->context->findExamMode(u"Final");
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(renamed->IsDisabled(3));
    EXPECT_EQ(std::u16string(renamed->password), u"pw");
    EXPECT_EQ(renamed->timeout, 15);
    EXPECT_EQ(calc->context->findExamMode(u"Quiz"), nullptr);
    calc->context->detach();
    const std::vector<TSentMessage> messages = sent();
    // Here the old name is deleted first and the new object follows, the reverse of notes and
    // programs. The size check shows that a whole configuration is sent, not just the new name.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].command, CMD_DELETE_OBJECT);
    EXPECT_EQ(messages[0].name, u"Quiz");
    EXPECT_EQ(messages[1].type, 11);
    EXPECT_EQ(messages[1].data.size(), ExamConfigBytes);
}

TEST_F(ItemOperations, ACalculatorNameOver32IsRefusedAndOf32IsSent)
{
    sent();
    const QString oldName = calc->text();
    {
        // The answerer lives for the refused call only; the accepted name further down is expected
        // to raise no box.
        BoxAnswerer boxes;
        EXPECT_FALSE(model.setData(calc->index(), QString(33, QLatin1Char('x')), Qt::EditRole));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.constFirst().contains(QStringLiteral("at most 32 characters")));
    }
    EXPECT_EQ(calc->text(), oldName);
    EXPECT_TRUE(sent().empty()) << "nothing goes to the calculator";
    // Exactly at the limit: 32 characters pass where 33 were refused, so a comparison that is off
    // by one fails in one of the two halves.
    const QString name(32, QLatin1Char('x'));
    EXPECT_TRUE(model.setData(calc->index(), name, Qt::EditRole));
    EXPECT_EQ(calc->text(), name);
    const std::vector<TSentMessage> messages = sent();
    // Only the first and the last message are pinned down, the new name and the request for the
    // screen; what may come between is left open.
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].command, CMD_SET_CALC_NAME);
    EXPECT_EQ(messages[0].name, std::u16string(32, u'x'));
    EXPECT_EQ(messages.back().command, CMD_SCREEN) << "the monitor asks for its screen again";
}

TEST_F(ItemOperations, DeletingANoteAsksFirst)
{
    CCalcTreeModelItem *note = create(GroupNotes, QStringLiteral("N1"));
    sent();
    {
        // Cancel must leave both the row and the calculator alone. The same note is then deleted
        // with Ok, which also shows that the first attempt did not half remove it.
        BoxAnswerer boxes({QMessageBox::Cancel});
        model.deleteIndex(note->index());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete this note?\n\nN1 on %1")
                                               .arg(calc->text())});
    }
    EXPECT_EQ(childNames(calc->group(GroupNotes)), QStringList{"N1"});
    EXPECT_TRUE(sent().empty());
    BoxAnswerer boxes({QMessageBox::Ok});
    model.deleteIndex(note->index());
    EXPECT_EQ(childNames(calc->group(GroupNotes)), QStringList{});
    // The row, the stored note and the calculator's copy must all go; checking just the tree would
    // miss a note left in the context.
    EXPECT_EQ(noteOf(QStringLiteral("N1")), QStringLiteral("<none>"));
    EXPECT_EQ(sentSummary(), QStringList{"235:5:N1"});
}

// Unlike a note, a matrix keeps its row after a confirmed delete, although the delete message is
// still sent.
TEST_F(ItemOperations, DeletingAMatrixKeepsItsItem)
{
    // The information answer builds no matrix items; one as the content list adds it.
    CCalcTreeModelItem *m3 = calc->group(GroupMatrices)->addContentChild(QStringLiteral("M3"), QString());
    sent();
    BoxAnswerer boxes({QMessageBox::Ok});
    model.deleteIndex(m3->index());
    EXPECT_EQ(childNames(calc->group(GroupMatrices)), QStringList{"M3"});
    EXPECT_EQ(sentSummary(), QStringList{"235:4:M3"});
}

// One question covers the whole group, while the deletions go out one message per program, in the
// order P1, P2.
TEST_F(ItemOperations, ClearingProgramsAsksOnceAndDeletesEach)
{
    create(GroupPrograms, QStringLiteral("P1"));
    create(GroupPrograms, QStringLiteral("P2"));
    sent();
    BoxAnswerer boxes({QMessageBox::Ok});
    model.clearIndex(calc->group(GroupPrograms)->index());
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete all programs?")});
    EXPECT_EQ(childNames(calc->group(GroupPrograms)), QStringList{});
    EXPECT_EQ(sentSummary(), (QStringList{"235:6:P1", "235:6:P2"}));
    EXPECT_FALSE(hasProgram(QStringLiteral("P1")));
}

// The group has no rows here, yet ten messages are expected, M0 to M9 in order. They do not depend
// on the items in the tree, and they carry 247, not the 235 that deleting a single matrix sends.
TEST_F(ItemOperations, ClearingMatricesSendsAllTen)
{
    sent();
    BoxAnswerer boxes({QMessageBox::Ok});
    model.clearIndex(calc->group(GroupMatrices)->index());
    QStringList expected;
    for (int n = 0; n <= 9; ++n)
        expected << QStringLiteral("247:4:M%1").arg(n);
    EXPECT_EQ(sentSummary(), expected);
}

TEST_F(ItemOperations, SaveCopyNamesTheCopyAndStoresItsContent)
{
    CCalcTreeModelItem *program = create(GroupPrograms, QStringLiteral("PRG"));
    sent();
    // Both copies are made from the same source. The first takes "PRG Copy"; the second finds that
    // name in use and gets _0 after it.
    const CCalcTreeModelItem *first = model.saveCopy(program->index());
    const CCalcTreeModelItem *second = model.saveCopy(program->index());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("PRG Copy"));
    EXPECT_EQ(second->text(), QStringLiteral("PRG Copy_0"));
    EXPECT_TRUE(hasProgram(QStringLiteral("PRG Copy")));
    EXPECT_TRUE(hasProgram(QStringLiteral("PRG Copy_0")));
    EXPECT_EQ(sentSummary(), (QStringList{"247:6:PRG Copy", "247:6:PRG Copy_0"}));

    // 25 characters and the 5 of " Copy" would make 30, more than the 29 a name may have. The
    // ending is cut to " Co", which gives 28.
    const QString longName(25, QLatin1Char('n'));
    CCalcTreeModelItem *note = create(GroupNotes, longName);
    const CCalcTreeModelItem *copy = model.saveCopy(note->index());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), longName + QStringLiteral(" Co"));
    EXPECT_EQ(noteOf(copy->text()), QString());

    // Kinds without Save copy, and a note the firmware no longer holds.
    CCalcTreeModelItem *m0 = calc->group(GroupMatrices)->addContentChild(QStringLiteral("M0"), QString());
    EXPECT_EQ(model.saveCopy(m0->index()), nullptr);
    // Added to the tree without going through setData, so the context has no such note. saveCopy
    // must return null and leave no "Ghost Copy" row behind.
    CCalcTreeModelItem *ghost = calc->group(GroupNotes)->addContentChild(QStringLiteral("Ghost"), QString());
    EXPECT_EQ(model.saveCopy(ghost->index()), nullptr);
    EXPECT_FALSE(calc->group(GroupNotes)->hasChildNamed(QStringLiteral("Ghost Copy")));
}

TEST_F(ItemOperations, AppsAreRenamedCopiedAndDeleted)
{
    // A copy of a built-in app, as an app file that arrived.
    CCalcTreeModelItem *apps = calc->group(GroupApps);
    // g_system is reached directly, so Ann's context has to be selected first and detached
    // afterwards. The copy made this way gets no row by itself, which is why one is added by hand
    // below.
    calc->selectContext();
    ASSERT_TRUE(g_system->FindApp(u"&Function")->SaveAsCopy(u"Mine", 0));
    calc->context->detach();
    CCalcTreeModelItem *mine = apps->addContentChild(QStringLiteral("Mine"), QString());
    sent();
    EXPECT_TRUE(model.setData(mine->index(), QStringLiteral("Yours"), Qt::EditRole));
    EXPECT_EQ(mine->firmwareName(), QStringLiteral("Yours"));
    QStringList summary = sentSummary();
    // For apps the delete of the old name comes before the new object, as with exam
    // configurations.
    EXPECT_EQ(summary, (QStringList{"235:2:Mine", "247:2:Yours"}));
    EXPECT_EQ(calc->context->findApp(u"Mine"), nullptr);
    EXPECT_NE(calc->context->findApp(u"Yours"), nullptr);
    calc->context->detach();

    const CCalcTreeModelItem *copy = model.saveCopy(mine->index());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Yours Copy"));
    EXPECT_EQ(sentSummary(), QStringList{"247:2:Yours Copy"});

    // Clearing deletes the apps that are not built in.
    BoxAnswerer boxes({QMessageBox::Ok});
    // Both the renamed app and its copy go, each with its own message, and nothing is sent for the
    // built-in one.
    model.clearIndex(apps->index());
    EXPECT_EQ(childNames(apps), QStringList{});
    EXPECT_EQ(sentSummary(), (QStringList{"235:2:Yours", "235:2:Yours Copy"}));
}

TEST_F(ItemOperations, PollCopiesCopyTheFileAndNeverOverwrite)
{
    // A second model, marked as local, works on files in the test's content folder instead of on
    // Ann. The file and the row named Vote are made separately and match by name alone.
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    QFile poll(folders.content + QStringLiteral("/Vote.vexapoll"));
    ASSERT_TRUE(poll.open(QIODevice::WriteOnly));
    poll.write("poll");
    poll.close();
    CCalcTreeModelItem *polls = local.rootItem()->group(GroupPoll);
    CCalcTreeModelItem *source = polls->addContentChild(QStringLiteral("Vote"), QString());
    // The local calculator is no row of its model: the browser works on items.
    CCalcTreeModelItem *copy = local.startCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QString());
    // The last argument is the name the row had before. It is empty for a copy, which has none
    // yet, and given for a rename as with Ballot below.
    EXPECT_TRUE(local.renamePollFile(copy, QStringLiteral("Vote2"), QString()));
    EXPECT_EQ(copy->firmwareName(), QStringLiteral("Vote2"));
    QFile made(folders.content + QStringLiteral("/Vote2.vexapoll"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("poll"));

    BoxAnswerer boxes;
    // A second copy from the same source, now given the name of the first: it must be refused with
    // a box, so that Vote2 is not written over.
    CCalcTreeModelItem *clash = local.startCopy(source);
    EXPECT_FALSE(local.renamePollFile(clash, QStringLiteral("Vote2"), QString()));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Name already in use")});
    // Copy is for polls and results only.
    CCalcTreeModelItem *note = local.rootItem()->group(GroupNotes)->addContentChild(QStringLiteral("N"), QString());
    EXPECT_EQ(local.startCopy(note), nullptr);
    // Renaming moves the poll's file; a name in use is refused.
    EXPECT_TRUE(local.renamePollFile(source, QStringLiteral("Ballot"), QStringLiteral("Vote")));
    EXPECT_TRUE(QFile::exists(folders.content + QStringLiteral("/Ballot.vexapoll")));
    EXPECT_FALSE(QFile::exists(folders.content + QStringLiteral("/Vote.vexapoll")));
    // The refused rename must leave the source's file where it was, under Ballot.
    EXPECT_FALSE(local.renamePollFile(source, QStringLiteral("Vote2"), QStringLiteral("Ballot")));
    EXPECT_TRUE(QFile::exists(folders.content + QStringLiteral("/Ballot.vexapoll")));
}

TEST_F(ItemOperations, OpeningUsesTheWindowOfTheKind)
{
    // Static, so that the lambda can count its calls without capturing anything.
    static int made = 0;
    CCalcTreeModel::setWindowFactory(KindNote, [](CCalcTreeModel *, CCalcTreeModelItem *, CCalcTreeModelItem *) {
        ++made;
        return new QWidget;
    });
    CCalcTreeModelItem *note = create(GroupNotes, QStringLiteral("N1"));
    ASSERT_TRUE(note->windowOpen) << "a new note opens in its window";
    // The factory returns a bare widget without a title, so the title with calculator and note
    // name comes from the code that opened it.
    EXPECT_EQ(note->window->windowTitle(), QStringLiteral("Ann : N1"));
    model.openIndex(note->index());
    EXPECT_EQ(made, 1) << "an open window is shown again, not made twice";
    // No window for programs in this test: nothing opens.
    CCalcTreeModelItem *program = create(GroupPrograms, QStringLiteral("P1"));
    EXPECT_FALSE(program->windowOpen);
    // The factory was set on the class and not on this test's model. It is cleared again so that
    // notes made in later tests do not open windows through it.
    delete note->window.data();
    CCalcTreeModel::setWindowFactory(KindNote, nullptr);
}

TEST_F(ItemOperations, TheTreeViewEditsNewItemsInPlace)
{
    // The view works on the proxy's indexes, so each item's index is mapped from the source model
    // before the view gets it.
    MyTreeSortProxyModel proxy;
    proxy.setSourceModel(&model);
    CCalcTreeView view;
    view.setModel(&proxy);
    // With no edit triggers left, an editor that appears must have been opened by
    // newChildOfCurrent itself.
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.resize(400, 400);
    view.show();
    view.setCurrentIndex(proxy.mapFromSource(calc->group(GroupPrograms)->index()));
    view.newChildOfCurrent();
    ASSERT_EQ(calc->group(GroupPrograms)->rowCount(), 1);
    EXPECT_TRUE(view.isExpanded(proxy.mapFromSource(calc->group(GroupPrograms)->index())));
    auto *editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "the new row is in edit mode";
    EXPECT_EQ(editor->text(), QString());
    editor->setText(QStringLiteral("P1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // processEvents alone does not run deferred deletions outside an event loop. Without this line
    // the first editor could still be a child of the view, and the search for the next one might
    // find it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(childNames(calc->group(GroupPrograms)), QStringList{"P1"});
    EXPECT_TRUE(hasProgram(QStringLiteral("P1")));

    // A new row whose editing ends without a name goes again.
    view.setCurrentIndex(proxy.mapFromSource(calc->group(GroupNotes)->index()));
    view.newChildOfCurrent();
    ASSERT_EQ(calc->group(GroupNotes)->rowCount(), 1);
    editor = view.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Escape ends the editing without a name, so the row must disappear; the program above,
    // committed with Return, stayed.
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(calc->group(GroupNotes)->rowCount(), 0);
}

} // namespace
