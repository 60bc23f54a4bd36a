// On a calculator started as the desktop starts one, no CAS value takes the
// calculator's stack: a store in place (=<) that would make a list hold
// itself, through a table or directly, is refused and writes nothing, while
// stores in place that make no such value still write into what their
// names share; a value nested too deeply, through lists or through tables,
// is refused wherever it would be shown, printed or measured; and the
// calculator answers after each, and starts again after saving.
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/menus/vars_menu.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const char *const kNested = "\"Too deeply nested\"";
const char *const kTableInTable = "\"table(\n1 = table(\n)\n)\"";
const char *const kOneTable = "\"table(\n1 = 0\n)\"";

// An error raised inside a loop of giac's comes out with giac's note on it
// after its text: the text alone.
std::string WithoutGiacLoopNote(std::string shown)
{
    const std::string note = " Error: Bad Argument Value\"";
    if (shown.size() > note.size() && shown.compare(shown.size() - note.size(), note.size(), note) == 0)
        shown.replace(shown.size() - note.size(), note.size(), "\"");
    return shown;
}

class CasValueWalks : public KeyedStartedCalculator {
protected:
    std::string Shown(const std::string &text)
    {
        return Narrow(m_context->evaluateToText(Latin1ToUtf16(text).c_str()).c_str());
    }
    // The CAS's answer to text typed in CAS("...") on Home.
    std::string Cas(const std::string &text) { return Shown("CAS(\"" + text + "\")"); }
    // What the Vars menu shows of a CAS variable, and its size in the
    // Memory Manager.
    static std::string VarsText(const char16_t *name)
    {
        return Narrow(varsMenu::CasVariableHooks().valueText(name).c_str());
    }
    static std::uint32_t VarsSize(const char16_t *name) { return varsMenu::CasVariableHooks().size(name); }
};

TEST_F(CasValueWalks, StoresInPlaceThatWouldMakeAListHoldItselfAreRefused)
{
    const struct {
        const char *text;
        const char *held;  // v afterwards
    } cases[] = {
        // Through a table that holds the list.
        {"v:=[1,2];m:=table(1=v);v[1]=<m;1", "[1, 2]"},
        {"if 1 then v:=[1,2]; m:=table(1=v); v[1]=<m; 0; else 1; fi", "[1, 2]"},
        // The list into itself.
        {"v:=[1,2];v[1]=<v;1", "[1, 2]"},
        // A row of a matrix into the row, by a matrix index.
        {"v:=[[1,2],[3,4]];r:=v[1];v[1,0]=<r;1", "[[1, 2],[3, 4]]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cas(c.text), kNested) << c.text;
        // Nothing was written: every walk of the list still answers.
        EXPECT_EQ(Cas("v"), c.held) << c.text;
        EXPECT_NE(VarsText(u"v"), "") << c.text;
        EXPECT_GT(VarsSize(u"v"), 0u) << c.text;
    }
    EXPECT_EQ(Cas("2+3"), "5");
}

// Through an index into what a name holds, name[i][j] writes into the
// vector or table that name[i] holds: a value that reaches it, or any
// container that holds it, is refused as well, and so is an index that
// reaches one, or a store into what an index made the name hold; every walk
// of the name answers afterwards.
TEST_F(CasValueWalks, StoresInPlaceThroughNestedIndicesAreRefused)
{
    const struct {
        const char *text;
        const char *held;  // tt afterwards
    } cases[] = {
        {"tt:=table(1=table());tt[1][2]=<tt;1", kTableInTable},
        {"tt:=table(1=table());tt(1)(2)=<tt;1", kTableInTable},
        {"tt:=[[1,[2,3]],4];tt[1][2][1]=<tt;1", "{{1, [2, 3]}, 4}"},
        {"tt:=[[1,[2,3]],4];tt[1][2][1]=<tt[1];1", "{{1, [2, 3]}, 4}"},
        {"tt:=table(1=[[5]]);tt[1][1][1]=<tt;1", "\"table(\n1 = [[5]]\n)\""},
        {"tt:=table(1=table());op(tt)[1][2]=<tt;1", kTableInTable},
        // An index that reaches the table becomes one of its keys.
        {"tt:=table(1=0);tt[tt]=<1;1", kOneTable},
        {"tt:=table(1=0);tt[1=tt]=<1;1", kOneTable},
        {"tt:=table(1=0);tt[[1,[tt]]]=<1;1", kOneTable},
        {"tt:=table(1=0);tt[x+tt]=<1;1", kOneTable},
        {"tt:=table(1=table());tt[1][tt]=<1;1", kTableInTable},
        // An index that stores into the name: the store writes into what
        // the name holds after it.
        {"ff():=begin uu:=tt; return 1; end;"
         "gg():=begin tt:=table(1=0);uu:=table(1=0);uu[ff()]=<tt;return 7;end;gg()",
         kOneTable},
        {"tt:=[0];uu:=[0];ff():=begin uu:=tt; return 1; end;uu[ff()]=<tt;1", "[0]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cas(c.text), kNested) << c.text;
        EXPECT_EQ(Cas("tt"), c.held) << c.text;
        for (const char *walk : {"string(tt)", "TeX(tt)", "print(tt)", "collect(tt)", "string(op(tt))", "size(tt)"})
            EXPECT_NE(Cas(walk), kNested) << c.text << " then " << walk;
        EXPECT_NE(VarsText(u"tt"), "") << c.text;
        EXPECT_NE(Cas("purge(tt)"), kNested) << c.text;
        EXPECT_EQ(Cas("tt"), "tt") << c.text;
    }
    // Stores through nested indices that make no such value still write.
    const struct {
        const char *text;
        const char *name;
        const char *shown;
    } kept[] = {
        {"tt:=[[1,[2,3]],4];tt[1][2][1]=<9;1", "tt", "{{1, [9, 3]}, 4}"},
        {"tt:=[[1,[2,3]],4];w:=tt[1];tt[1][2][2]=<7;1", "w", "{1, [2, 7]}"},
    };
    for (const auto &c : kept) {
        EXPECT_NE(Cas(c.text), kNested) << c.text;
        EXPECT_EQ(Cas(c.name), c.shown) << c.text;
    }
    EXPECT_EQ(Cas("2+3"), "5");
}

TEST_F(CasValueWalks, StoresInPlaceStillWriteIntoWhatTheirNamesShare)
{
    const struct {
        const char *text;
        const char *name;
        const char *shown;
    } cases[] = {
        {"w:=[1,2];w[2]=<5;1", "w", "[1, 5]"},
        // A table that holds the list sees the store.
        {"v:=[1,2];m:=table(1=v);v[2]=<5;1", "m[1]", "[1, 5]"},
        // A list stored into another list stays shared with its name.
        {"w:=[1];v:=[w,0];v[2]=<w;w[1]=<3;1", "v", "[[1],[3]]"},
        // Matrices, by either index.
        {"mm:=[[1,2],[3,4]];mm[2,1]=<9;1", "mm", "[[1, 2],[9, 4]]"},
        {"mm:=[[1,2],[3,4]];mm(2,1)=<9;1", "mm", "[[1, 2],[9, 4]]"},
    };
    for (const auto &c : cases) {
        EXPECT_NE(Cas(c.text), kNested) << c.text;
        EXPECT_EQ(Cas(c.name), c.shown) << c.text;
    }
}

TEST_F(CasValueWalks, ValuesNestedTooDeeplyAreRefusedWhereverTheyAreWalked)
{
    const struct {
        const char *build;
        const char16_t *name;
        bool printable;  // within the depth the binding's walks go
    } cases[] = {
        // Tables in tables: giac walks them as it walks lists.
        {"t:=1; for k from 1 to 100000 do t:=table(1=t); od; 0", u"t", false},
        // Lists deeper than answers convert to calculator objects, not as
        // deep as the binding's walks go.
        {"q:=1; for k from 1 to 1900 do q:=[q]; od; 0", u"q", true},
    };
    for (const auto &c : cases) {
        const std::string name = Narrow(c.name);
        // The tables are refused by the store that would nest them deeper
        // than values are kept, inside the loop.
        EXPECT_EQ(WithoutGiacLoopNote(Cas(c.build)), kNested) << c.build;
        EXPECT_EQ(Cas(name), kNested) << c.build;
        EXPECT_EQ(VarsText(c.name).empty(), !c.printable) << c.build;
        EXPECT_EQ(VarsSize(c.name) > 0, c.printable) << c.build;
        // The value itself is whole: computations take it in.
        EXPECT_EQ(Cas("size(" + name + ")"), "1") << c.build;
        EXPECT_EQ(Cas("2+3"), "5") << c.build;
    }
}

// Typed in the CAS view, the refused store is an answer of the history like
// any other: saved with the calculator, and read back at the next start.
TEST_F(CasValueWalks, TheCasViewKeepsTheRefusalAcrossARestart)
{
    m_queue.SetInputSource(true);
    Press(KeyCas);
    Type(u"v:=[1,2];m:=table(1=v);v[1]=<m;1");
    Press(KeyEnter);
    CSystem &system = *m_context->System();
    ASSERT_EQ(CasHistoryCount(system), 2);
    const TCasHistorySlot *answer = CasHistoryEntry(system, 0);
    ASSERT_TRUE(answer->flags & EntryIsResult);
    EXPECT_EQ(CasValueTree(answer->value), "error\"Too deeply nested\"");
    system.SaveAll();

    Restart();
    m_queue.SetInputSource(true);
    Press(KeyCas);
    CSystem &again = *m_context->System();
    ASSERT_EQ(CasHistoryCount(again), 2);
    EXPECT_EQ(CasValueTree(CasHistoryEntry(again, 0)->value), "error\"Too deeply nested\"");
    EXPECT_EQ(Cas("2+3"), "5");
}

// giac's other writers in place: heappush, a list's append, and the
// assignments that combine (+=, ...) into a table's entry. A write that
// would make the list or table hold itself is refused and writes nothing,
// so that every walk of it answers afterwards; one that makes no such value
// still writes into what the names share.
TEST_F(CasValueWalks, WritesInPlaceThatWouldMakeAListHoldItselfAreRefused)
{
    const char *const kTable = "\"table(\n1 = 5\n)\"";
    const struct {
        const char *text;
        const char *name;
        const char *held;  // name afterwards
        const char *answer = kNested;  // null: any answer
    } cases[] = {
        {"ll:=[1,2];heappush(ll,ll);1", "ll", "[1, 2]"},
        // In the calculator's mode a dot qualifies a name (App.Name): giac's
        // list methods are not reached, and write nothing.
        {"ll:=[1,2];ll.heappush(ll);1", "ll", "[1, 2]", nullptr},
        {"ll:=[1,2];ll.append(ll);1", "ll", "[1, 2]", nullptr},
        {"ll:=[1,2];ll.append(1,[ll]);1", "ll", "[1, 2]", nullptr},
        {"ll:=[0];heappush(ll,[ll]);1", "ll", "[0]"},
        // Through a table that holds the list.
        {"ll:=[1,2];tt:=table(1=ll);heappush(ll,tt);1", "ll", "[1, 2]"},
        {"tt:=table(1=5);tt[1]+=[tt];1", "tt", kTable},
        {"tt:=table(1=5);increment(tt[1],[tt]);1", "tt", kTable},
    };
    for (const auto &c : cases) {
        const std::string answer = Cas(c.text);
        if (c.answer)
            EXPECT_EQ(answer, c.answer) << c.text;
        else
            EXPECT_NE(answer, kNested) << c.text;
        EXPECT_EQ(Cas(c.name), c.held) << c.text;
        const std::string name = c.name;
        for (const std::string &walk :
             {"string(" + name + ")", "flatten(" + name + ")", "TeX(" + name + ")", "lname(" + name + ")",
              "has(" + name + ",5)", "leafsize(" + name + ")", "evalf(" + name + ")", "copy(" + name + ")",
              "count_eq(7," + name + ")", "indets(" + name + ")", "sort(" + name + ")", "sum(" + name + ")",
              "max(" + name + ")"})
            EXPECT_NE(Cas(walk), kNested) << c.text << " then " << walk;
        EXPECT_NE(VarsText(Latin1ToUtf16(name).c_str()), "") << c.text;
    }
    const struct {
        const char *text;
        const char *name;
        const char *shown;
    } kept[] = {
        {"ll:=[1,2];heappush(ll,3);1", "ll", "[3, 2, 1]"},
        // giac's list methods are not reached through a dot (above).
        {"ll:=[1,2];ll.append(3);1", "ll", "[1, 2]"},
        {"xx:=3;ll:=[1,2];ll.append(xx);purge(xx);1", "ll", "[1, 2]"},
        // A list pushed stays shared with its name.
        {"ll:=[1,2];mm:=[5];heappush(ll,mm);mm[1]=<7;1", "ll", "{[7], 2, 1}"},
    };
    for (const auto &c : kept) {
        EXPECT_NE(Cas(c.text), kNested) << c.text;
        EXPECT_EQ(Cas(c.name), c.shown) << c.text;
    }
    EXPECT_EQ(Cas("2+3"), "5");
}

// giac prints a value by recursion, a level per part: a value deeper than
// its printing goes is refused rather than printed past the stack's end,
// and values as deep as the binding's walks go still print.
TEST_F(CasValueWalks, PrintingGoesNoDeeperThanItsBound)
{
    EXPECT_NE(Cas("nest(n):=begin local q,k; q:=1; for k from 1 to n do q:=table(1=q); od; "
                  "return size(string(q)); end;1"),
              kNested);
    EXPECT_EQ(Cas("nest(60)"), "781");
    // Refused by its store before it is printed: no value kept is deeper.
    EXPECT_EQ(WithoutGiacLoopNote(Cas("nest(20000)")), kNested);
    EXPECT_EQ(Cas("2+3"), "5");
}

} // namespace
