// The notes a simulated calculator program holds in its folder, listed by
// the desktop: a note whose file lacks its terminator (as earlier versions
// saved notes) goes with it, as every note goes, and the calculator's file
// stays as it was; a note larger than a message carries cannot go, and the
// program says so on its terminal instead of leaving it out without a word.
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/link/link_header.h"

namespace {

class SimulatedNotesJourney : public JourneyTest {};

TEST_F(SimulatedNotesJourney, EveryNoteGoesWithItsTerminatorAndOneTooLargeForAMessageIsSaid)
{
    const QString folder = store.dir.path() + QStringLiteral("/calculators/Notes");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray plain = utf16(QStringLiteral("Hello"));
    writeFile(folder + QStringLiteral("/Plain.vexanote"), plain);
    QString huge;
    while (huge.size() < 4500000)
        huge += QStringLiteral("A line of a note larger than a message\n");
    const QByteArray hugeBytes = utf16(huge) + QByteArray(2, '\0');
    ASSERT_GT(hugeBytes.size(), qsizetype(LINK_MAX_OBJECT_DATA));
    writeFile(folder + QStringLiteral("/Huge.vexanote"), hugeBytes);

    const int notes = startCalculator(QStringLiteral("Notes"), false);
    QProcess *program = calculators[std::size_t(notes)].process.get();
    startDesktop();
    CCalcTreeModelItem *item = listed(QStringLiteral("Notes"));
    ASSERT_NE(item, nullptr);
    expand(item);

    // Five characters go as 12 bytes, their terminator included; the
    // calculator's own file is not rewritten.
    EXPECT_EQ(readFile(mirror(item) + QStringLiteral("/Plain.vexanote")), plain + QByteArray(2, '\0'));
    EXPECT_EQ(readFile(folder + QStringLiteral("/Plain.vexanote")), plain);
    // The note too large for a message is not in Linkdesk's copy, and the
    // program said why.
    EXPECT_EQ(CCalcTreeModel::findChildByName(item->group(GroupNotes), QStringLiteral("Huge")), nullptr);
    EXPECT_FALSE(QFile::exists(mirror(item) + QStringLiteral("/Huge.vexanote")));
    const QByteArray said = QStringLiteral("The note \"Huge\" (%1 bytes) is larger than a message carries (%2 bytes): "
                                           "Linkdesk was not sent it")
                                .arg(hugeBytes.size())
                                .arg(LINK_MAX_OBJECT_DATA)
                                .toUtf8();
    QByteArray output;
    EXPECT_TRUE(pumpUntil([&] {
        program->waitForReadyRead(10);
        output += program->readAllStandardOutput();
        return output.contains(said);
    })) << output.toStdString();

    // Once the desktop has gone, the calculator's notes are as they were.
    app.reset();
    EXPECT_TRUE(pumpUntil([&] {
        program->waitForReadyRead(10);
        output += program->readAllStandardOutput();
        return output.contains("Linkdesk left");
    })) << output.toStdString();
    EXPECT_EQ(readFile(folder + QStringLiteral("/Plain.vexanote")), plain);
    EXPECT_EQ(readFile(folder + QStringLiteral("/Huge.vexanote")), hugeBytes);
}

} // namespace
