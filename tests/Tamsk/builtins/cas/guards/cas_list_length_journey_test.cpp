// On a calculator started as the desktop starts one: lists whose length is
// a number given to the command, which giac fills in a loop that never looks
// at its interruption, are refused past the length at which that loop would
// outlast a moment of the CAS time limit, and answer up to it. Unguarded,
// the refused cases run from 14 seconds to minutes, and a matrix of 10^10
// items takes all the memory there is.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasListLengths : public CasLimitKeptCalculator {};

TEST_F(CasListLengths, ListsPastTheLengthAreRefused)
{
    const char16_t *const cases[] = {
        // Unguarded: 37 seconds.
        u"CAS(\"size(range(10^9))\")",
        u"CAS(\"size(range(0,10^9,2))\")",
        // 18 seconds.
        u"CAS(\"size(linspace(0,1,10^9))\")",
        // Ten seconds, and past a minute for 10^9.
        u"CAS(\"size(randperm(10^8))\")",
        // All the memory there is.
        u"CAS(\"size(makemat(0,10^5,10^5))\")",
        u"CAS(\"size(makemat(10^8,1))\")",
        // 14 seconds.
        u"CAS(\"size(seq(1,1000000000))\")",
        // 17 seconds, mostly to free it.
        u"CAS(\"size(newList(10^8))\")",
        // Eight seconds past the limit; the count is given as written.
        u"CAS(\"size(0$(10^8))\")",
        // A count written as a call, evaluated once.
        u"CAS(\"size(0$(abs(-10^8)))\")",
        // A name stepped through a range: 12 to 16 seconds.
        u"CAS(\"size(seq(k,k,1,10^8))\")",
        u"CAS(\"size(seq(k,k,1,10^8,-1))\")",
        u"CAS(\"size(seq(k,k=1..10^8))\")",
        u"CAS(\"size(seq(k,k=1..2*10^8,2))\")",
        u"CAS(\"size(k$(k=1..10^8))\")",
        // Matrices, by their items: from 40 seconds to more than a minute,
        // and 3 GB each.
        u"CAS(\"size(zeros(20000,20000))\")",
        u"CAS(\"size(zeros([20000,20000]))\")",
        u"CAS(\"size(idn(20000))\")",
        u"CAS(\"size(identity(20000))\")",
        u"CAS(\"size(matrix(20000,20000))\")",
        u"CAS(\"size(matrix(20000,20000,(j,k)->j+k))\")",
        u"CAS(\"size(newMat(20000,20000))\")",
        u"CAS(\"size(hilbert(20000))\")",
        u"CAS(\"size(hilbert(10,10^7))\")",
        u"CAS(\"size(JordanBlock(1,20000))\")",
        u"CAS(\"size(permu2mat(randperm(20000)))\")",
        u"CAS(\"size(vandermonde(range(20000)))\")",
        u"CAS(\"size(diag(range(20000)))\")",
        u"CAS(\"size(BlockDiagonal(range(20000)))\")",
        u"CAS(\"size(companion(x^20000+1,x))\")",
        u"CAS(\"size(companion(randpoly(20000),x))\")",
        u"CAS(\"size(sylvester(x^10000+1,x^10000+2,x))\")",
        u"CAS(\"size(hadamard(idn(20000),idn(20000)))\")",
        u"CAS(\"size(blockmatrix(2,2,[makemat(0,2000,2000)$4]))\")",
        u"CAS(\"size(REDIM([1],10^8))\")",
        u"CAS(\"size(REDIM([[1]],[20000,20000]))\")",
        u"CAS(\"size(REDIM(makemat(0,2,3),10^7))\")",
        u"CAS(\"redimbig:=10^8;size(REDIM([1],redimbig))\")",
        // A product of a column by a row of 4000 items: 16 million items,
        // twelve seconds.
        u"CAS(\"size(tran(ranm(1,4000))*ranm(1,4000))\")",
        u"CAS(\"size(matrix(4000,1,(j,k)->j)*matrix(1,4000,(j,k)->k))\")",
        // A row shared by every row costs little to make, but these copy
        // each item: 15 to 35 seconds and 2 to 3 GB.
        u"CAS(\"size(flatten([0$10^4]$10^4))\")",
        u"CAS(\"size(tran([0$10^4]$10^4))\")",
        u"CAS(\"size(mat2list([0$10^4]$10^4))\")",
        u"CAS(\"size(list2mat([0$10^4]$10^4,10))\")",
        u"CAS(\"size(augment([0$10^4]$10^4,[0$10^4]$10^4))\")",
    };
    SetCasTimeLimit(kAmpleLimitMs);
    for (const char16_t *text : cases) {
        const std::string shown = Shown(text);
        EXPECT_NE(shown.find("Error: Invalid dimension"), std::string::npos) << Narrow(text) << ": " << shown;
    }
}

TEST_F(CasListLengths, ListsUpToTheLengthAnswer)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"size(range(10^7))\")", "10\uFE50000\uFE50000"},
        {u"CAS(\"range(5)\")", "[0, 1, 2, 3, 4]"},
        {u"CAS(\"range(1,3,0.5)\")", "[1, 1.5, 2, 2.5]"},
        {u"CAS(\"size(linspace(0,1,1000))\")", "1\uFE50000"},
        {u"CAS(\"size(randperm(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"randperm([1,1,1])\")", "[1, 1, 1]"},
        {u"CAS(\"size(makemat(0,10^3,10^4))\")", "1\uFE50000"},
        {u"CAS(\"makemat(2,3)\")", "[[0, 0, 0],[0, 0, 0]]"},
        {u"CAS(\"seq(2,3)\")", "[2, 2, 2]"},
        {u"CAS(\"seq(k^2,k=1..3)\")", "[1, 4, 9]"},
        {u"CAS(\"size(newList(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"newList(3.0)\")", "[0, 0, 0]"},
        // The calculator leaves a count written as an integer as it is.
        {u"CAS(\"2$3\")", "2$3"},
        {u"CAS(\"(k^2)$(k=1..3)\")", "[1, 4, 9]"},
        {u"CAS(\"size(0$(10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"0$(abs(-3))\")", "[0, 0, 0]"},
        {u"CAS(\"seq(k,k,1,3)\")", "[1, 2, 3]"},
        {u"CAS(\"seq(k,k,3,1,-1)\")", "[3, 2, 1]"},
        {u"CAS(\"seq(k,k=1..5,2)\")", "[1, 3, 5]"},
        {u"CAS(\"seqbound:=4;seq(k,k,1,seqbound)\")", "{4, [1, 2, 3, 4]}"},
        {u"CAS(\"size(seq(k,k,1,10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"zeros(2,3)\")", "[[0, 0, 0],[0, 0, 0]]"},
        {u"CAS(\"idn(2)\")", "[[1, 0],[0, 1]]"},
        {u"CAS(\"matrix(2,2,(j,k)->j+k)\")", "[[2, 3],[3, 4]]"},
        {u"CAS(\"newMat(1,2)\")", "[[0, 0]]"},
        {u"CAS(\"hilbert(2)\")", "[[1, 0.5],[0.5, 0.333333333333]]"},
        {u"CAS(\"JordanBlock(3,2)\")", "[[3, 1],[0, 3]]"},
        {u"CAS(\"permu2mat([2,1])\")", "[[0, 1],[1, 0]]"},
        {u"CAS(\"vandermonde([1,2])\")", "[[1, 1],[1, 2]]"},
        {u"CAS(\"diag([1,2])\")", "[[1, 0],[0, 2]]"},
        {u"CAS(\"diag([[1,2],[3,4]])\")", "[1, 4]"},
        {u"CAS(\"companion(x^2+1,x)\")", "[[0, \u22121],[1, 0]]"},
        {u"CAS(\"sylvester(x+1,x+2,x)\")", "[[1, 1],[1, 2]]"},
        {u"CAS(\"blockmatrix(1,2,[idn(1),idn(1)])\")", "[[1, 1]]"},
        {u"CAS(\"REDIM([1],3)\")", "[1, 0, 0]"},
        {u"CAS(\"REDIM([[1,2]],[2,1])\")", "[[1],[0]]"},
        {u"CAS(\"redimlist:=[5,6];REDIM(redimlist,1+2)\")", "{[5, 6], [5, 6, 0]}"},
        {u"CAS(\"size(REDIM([1],10^6))\")", "1\uFE50000\uFE50000"},
        {u"CAS(\"size(idn(3000))\")", "3\uFE50000"},
        {u"CAS(\"size(tran(ranm(1,3000))*ranm(1,2))\")", "3\uFE50000"},
        {u"CAS(\"size(flatten([0$10^3]$10^4))\")", "10\uFE50000\uFE50000"},
        {u"CAS(\"tran([[1,2],[3,4]])\")", "[[1, 3],[2, 4]]"},
        {u"CAS(\"mat2list([[1,2],[3,4]])\")", "{1, 2, 3, 4}"},
        {u"CAS(\"list2mat([1,2,3,4],2)\")", "[[1, 2],[3, 4]]"},
        {u"CAS(\"augment([[1],[2]],[[3],[4]])\")", "[[1, 3],[2, 4]]"},
        // A count that stores is evaluated once, by giac alone (purge
        // answers the value it removes).
        {u"CAS(\"dollarcount:=0;0$(dollarcount:=dollarcount+1);purge(dollarcount)\")", "[0, 0, 1]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
