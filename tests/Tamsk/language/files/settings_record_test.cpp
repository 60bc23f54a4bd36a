/*
 * Checks the 84-byte settings record and the file that holds it, from the checksum up to loading.
 * A TSettingsState becomes bytes through Record, ParseSettingsRecord decides which bytes are
 * accepted, and ApplySettingsRecord or LoadSettingsFile carries an accepted record back into a
 * state. The fixture points the host file root at a fresh directory for each test and must restore
 * it afterwards, since that root is shared. The accent callback reports through two globals, which
 * a test resets before it loads.
 */
#include "Tamsk/toolboxes/crc32_update.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/native/host_files.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

int g_accent = -1;
bool g_dark = false;
void ApplyAccent(int accent, bool dark)
{
    g_accent = accent;
    g_dark = dark;
}

// name must fit calcName, as the copy has no bound of its own and adds no terminator. theme packs
// two settings: bit 0 is dark and the bits above it are the accent, so 0b1011 means accent 5,
// dark.
TSettingsState SettingsState(const std::u16string &name, std::uint32_t language, std::uint8_t theme)
{
    TSettingsState s;
    s.language = language;
    std::copy(name.begin(), name.end(), s.calcName);
    s.theme = theme;
    s.applyAccent = ApplyAccent;
    return s;
}

Bytes Record(const TSettingsState &s)
{
    Bytes out(SettingsRecordSize);
    BuildSettingsRecord(s, out.data());
    return out;
}

// Recomputes the checksum over bytes 4 to 83 and stores it little-endian in bytes 0 to 3. Without
// this an edited record would be refused for its checksum, and the field under test would never be
// looked at.
void Reseal(Bytes &record)
{
    const std::uint32_t c = Crc32Update(record.data() + 4, 80, SettingsChecksumStart);
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c >> (8 * i));
}

class SettingsRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps the directories apart, and removing the old one first means a file
        // from an earlier run cannot satisfy a test.
        m_root = TestHostRoot() + "/settings_record/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
    }
    void TearDown() override { SetHostFileRoot(TestHostRoot()); }
    void WriteFile(const Bytes &bytes)
    {
        std::ofstream out(m_root + "/settings", std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives an empty result, which is how the missing case below sees that nothing
    // was written.
    Bytes ReadFile()
    {
        std::ifstream in(m_root + "/settings", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_root;
};

} // namespace

TEST(Crc32Update, StandardCheckValue)
{
    // The standard CRC-32 of "123456789" runs from all ones and is complemented.
    EXPECT_EQ(Crc32Update("123456789", 9, 0xFFFFFFFFu) ^ 0xFFFFFFFFu, 0xCBF43926u);
    // No bytes leave the start value as it is, so the function does not complement its result; the
    // caller does that where the standard value is wanted.
    EXPECT_EQ(Crc32Update("", 0, 0x37D83BF0u), 0x37D83BF0u);
    // Running in two steps equals one step.
    EXPECT_EQ(Crc32Update("6789", 4, Crc32Update("12345", 5, 7)), Crc32Update("123456789", 9, 7));
}

TEST_F(SettingsRecord, Layout)
{
    const Bytes r = Record(SettingsState(u"Calc", 3, 0b1011));
    ASSERT_EQ(r.size(), 84u);
    // After the checksum come the version, 2, and the language, each 4 bytes. The name field runs
    // from byte 12 to 75, then follow the dark flag at 76 and the accent at 80.
    EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 12), (Bytes{2, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Bytes(r.begin() + 12, r.begin() + 22), (Bytes{'C', 0, 'a', 0, 'l', 0, 'c', 0, 0, 0}));
    EXPECT_EQ(Bytes(r.begin() + 76, r.end()), (Bytes{1, 0, 0, 0, 5, 0, 0, 0}));
    Bytes resealed = r;
    Reseal(resealed);
    EXPECT_EQ(resealed, r) << "checksum over bytes 4-83 from 0x37D83BF0";
}

TEST_F(SettingsRecord, ParseCases)
{
    // Every variant starts from this accepted record and changes one thing, so the change alone
    // decides the outcome.
    const Bytes good = Record(SettingsState(u"Calc", 3, 0b0100));
    Bytes longer = good;
    longer.insert(longer.end(), {1, 2, 3});
    Bytes badCrc = good;
    badCrc[0] ^= 1;
    Bytes oldVersion = good;
    oldVersion[4] = 1;
    Reseal(oldVersion);
    Bytes language0 = good;
    language0[8] = 0;
    Reseal(language0);
    Bytes language10 = good;
    language10[8] = 10;
    Reseal(language10);
    Bytes accent8 = good;
    accent8[80] = 8;
    Reseal(accent8);
    Bytes fullName = good;
    // Writes the low byte of all 32 units, the last at byte 74. The high bytes are already 0, and
    // no room is left for a terminator.
    for (int i = 0; i < 32; ++i)
        fullName[12 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('A' + i % 26);
    Reseal(fullName);

    struct Case {
        const char *name;
        Bytes bytes;
        bool accepted;
    } const cases[] = {
        {"good", good, true},
        {"short", Bytes(good.begin(), good.begin() + 83), false},
        {"longer, first 84 valid", longer, true},
        {"bad checksum", badCrc, false},
        {"version 1", oldVersion, false},
        {"language 0", language0, false},
        {"language 10", language10, false},
        {"accent 8", accent8, false},
        {"name without terminator", fullName, true},
        {"empty", Bytes{}, false},
    };
    for (const Case &c : cases) {
        TSettingsRecord record;
        EXPECT_EQ(ParseSettingsRecord(c.bytes, &record), c.accepted) << c.name;
    }
    TSettingsRecord record;
    ASSERT_TRUE(ParseSettingsRecord(fullName, &record));
    // The parsed copy needs a 33rd unit for the zero, or building a string from it would run on
    // past the field.
    EXPECT_EQ(std::u16string(record.calcName).size(), 32u) << "a full field is a 32-unit name";
    TSettingsState state;
    ApplySettingsRecord(record, state);
    EXPECT_EQ(std::u16string(state.calcName).size(), 32u);
    EXPECT_EQ(Record(state).size(), 84u);
    EXPECT_TRUE(ParseSettingsRecord(Record(state), &record)) << "a 32-unit name writes back";
}

TEST_F(SettingsRecord, LoadTakesAValidRecord)
{
    SaveSettingsFile(SettingsState(u"Lab 7", 5, 0b1111));
    // Differs from the saved state in name, language and theme, so the values checked below can
    // only come from the file.
    TSettingsState state = SettingsState(u"", 1, 0);
    g_accent = -1;
    LoadSettingsFile(state);
    EXPECT_FALSE(state.wizardPending);
    EXPECT_EQ(state.language, 5u);
    EXPECT_EQ(std::u16string(state.calcName), u"Lab 7");
    // 0b1111 splits into accent 7 and dark, the pair the callback must receive.
    EXPECT_EQ(state.theme, 0b1111);
    EXPECT_EQ(state.themeColours[0], 0x7BDE) << "the dark set";
    EXPECT_EQ(state.themeColours[7], 0x294A);
    EXPECT_EQ(g_accent, 7);
    EXPECT_TRUE(g_dark);
}

// In each case the state keeps its own values and the wizard is marked pending. A damaged file is
// overwritten with a record of the current state, while a missing one is not created.
TEST_F(SettingsRecord, DamagedOrMissingRecordsAreReplaced)
{
    const TSettingsState current = SettingsState(u"Mine", 2, 0b0010);
    struct Case {
        const char *name;
        bool exists;
        Bytes bytes;
    } const cases[] = {
        {"missing", false, {}},
        {"short", true, Bytes(40, 0)},
        {"bad checksum", true, [] { Bytes b = Record(SettingsState(u"X", 1, 0)); b[20] ^= 0xFF; return b; }()},
    };
    for (const Case &c : cases) {
        // The cases share one directory, so the file left by the case before has to go first.
        std::filesystem::remove(m_root + "/settings");
        if (c.exists)
            WriteFile(c.bytes);
        TSettingsState state = current;
        LoadSettingsFile(state);
        EXPECT_TRUE(state.wizardPending) << c.name;
        EXPECT_EQ(std::u16string(state.calcName), u"Mine") << c.name << ": the state is kept";
        if (c.exists)
            EXPECT_EQ(ReadFile(), Record(current)) << c.name << ": a fresh record from the state";
        else
            EXPECT_TRUE(ReadFile().empty()) << c.name;
    }
}
