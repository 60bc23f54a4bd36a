// Amortization: printed schedules of data/amortization_golden.txt (made by
// data/make_amortization_golden.py), the closed form, the grouping and the
// errors.
#include "Tamsk/numbers/finance/amortization.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/finance/tvm.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One reported group, kept as text so that comparison is exact to the last printed digit and not
// subject to a tolerance.
struct TRow {
    std::string first, last, balance, principal, interest;
    bool operator==(const TRow &) const = default;
};

// GoogleTest picks this operator up when a row comparison fails and prints the fields by name.
std::ostream &operator<<(std::ostream &os, const TRow &r)
{
    return os << r.first << ".." << r.last << " balance " << r.balance << " principal " << r.principal
              << " interest " << r.interest;
}

// Receives the rows of one run through the userData pointer of Collect. The balances are kept a
// second time as doubles for the checks that need arithmetic.
struct TCollector {
    std::vector<TRow> rows;
    std::vector<double> balances;
    // A negative value means no limit.
    int stopAfter = -1;    // rows to accept before answering ErrUserAbort
};

// The limit is tested before the row is stored. With stopAfter 1 the first call stores a row and
// the second answers ErrUserAbort, which leaves exactly one row.
TErrorCode Collect(void *userData, const TBcdReal *first, const TBcdReal *last, const TBcdReal *balance,
                   const TBcdReal *principal, const TBcdReal *interest)
{
    auto *c = static_cast<TCollector *>(userData);
    if (c->stopAfter >= 0 && static_cast<int>(c->rows.size()) >= c->stopAfter)
        return ErrUserAbort;
    c->rows.push_back({Text(*first), Text(*last), Text(*balance), Text(*principal), Text(*interest)});
    c->balances.push_back(RealToDouble(balance));
    return ErrNone;
}

struct TLoan {
    TBcdReal n, ipyr, pv, pmt, ppyr, cpyr;
    std::uint8_t beginning;
};

// Parses the first payment and the group size from text and runs the loan with Collect as
// callback, so the tests differ only in these arguments and in the loan.
TErrorCode Amortize(const TLoan &l, const char *first, const char *group, std::uint32_t decimals, TCollector *c)
{
    const TBcdReal f = R(first), g = R(group);
    return AmortizeReal(&f, &g, &l.n, &l.ipyr, &l.pv, &l.pmt, &l.ppyr, &l.cpyr, l.beginning, decimals, Collect, c);
}

TEST(Amortization, MatchesPrintedSchedulesPaymentByPayment)
{
    std::ifstream in(LINKDESK_TEST_DATA_DIR "/amortization_golden.txt");
    ASSERT_TRUE(in) << "missing amortization_golden.txt";
    std::string line;
    std::vector<std::pair<std::string, std::vector<TRow>>> schedules;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        // A schedule line opens a new entry and the row lines after it belong to that entry, so
        // the header has to come before its rows.
        if (tag == "schedule") {
            schedules.push_back({line, {}});
        } else if (tag == "row") {
            TRow r;
            f >> r.first >> r.last >> r.balance >> r.principal >> r.interest;
            // The file's numbers pass through R and Text as the computed ones do, so both sides
            // have the same notation when compared as strings.
            r = {Text(R(r.first)), Text(R(r.last)), Text(R(r.balance)), Text(R(r.principal)), Text(R(r.interest))};
            schedules.back().second.push_back(r);
        }
    }
    // Fixes the number of schedules, since a file without any would otherwise let the loop below
    // pass without checking anything.
    ASSERT_EQ(schedules.size(), 5u);
    for (const auto &[header, expected] : schedules) {
        std::istringstream f(header);
        std::string tag, n, ipyr, pv, pmt, ppyr, cpyr, group;
        int beginning = 0;
        std::uint32_t decimals = 0;
        f >> tag >> n >> ipyr >> pv >> pmt >> ppyr >> cpyr >> beginning >> decimals >> group;
        const TLoan loan{R(n), R(ipyr), R(pv), R(pmt), R(ppyr), R(cpyr), std::uint8_t(beginning)};
        TCollector c;
        ASSERT_EQ(Amortize(loan, "1", group.c_str(), decimals, &c), ErrNone) << header;
        // Must hold before the loop, which indexes both lists with the same k.
        ASSERT_EQ(c.rows.size(), expected.size()) << header;
        for (std::size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(c.rows[k], expected[k]) << header << " group " << k;
    }
}

// 6 % a year in monthly periods is 0.5 % per payment. PV is positive as money received and PMT
// negative as money paid.
const TLoan kThirtyMonths{R("30"), R("6"), R("5000"), R("-179.894592069"), R("12"), R("12"), 0};

TEST(Amortization, GroupsEndAtTheLastPayment)
{
    TCollector c;
    ASSERT_EQ(Amortize(kThirtyMonths, "1", "12", 11, &c), ErrNone);
    ASSERT_EQ(c.rows.size(), 3u);
    // First and last payment are joined so that one comparison covers both ends of the group.
    EXPECT_EQ(c.rows[0].first + c.rows[0].last, Text(R("1")) + Text(R("12")));
    EXPECT_EQ(c.rows[1].first + c.rows[1].last, Text(R("13")) + Text(R("24")));
    EXPECT_EQ(c.rows[2].first + c.rows[2].last, Text(R("25")) + Text(R("30")));
    // Paid off exactly: the closed form's residue below a millionth of PV
    // shows as zero.
    EXPECT_EQ(c.rows[2].balance, Text(RealZero));

    // Starting later reports only the groups from there on.
    TCollector later;
    // Twelve payments from 20 on would reach 31; the group is cut at payment 30, so a single row
    // 20..30 comes back.
    ASSERT_EQ(Amortize(kThirtyMonths, "20", "12", 11, &later), ErrNone);
    ASSERT_EQ(later.rows.size(), 1u);
    EXPECT_EQ(later.rows[0].last, Text(R("30")));
}

// The closed form agrees with the balance of the TVM equation, and the
// principal of each group is the change of that balance. It serves every
// group without fixed decimals and, with decimals, the groups that end
// beyond payment 480.
TEST(Amortization, ClosedFormFollowsTheTvmBalance)
{
    const TLoan loan{R("600"), R("5.5"), R("250000"), R("-1289.41318468"), R("12"), R("12"), 0};
    // Payments and compounding are both monthly, so the rate per payment is simply a twelfth of
    // the annual rate.
    const double i = 0.055 / 12, pmt = -1289.41318468;
    for (std::uint32_t decimals : {11u, 2u}) {
        TCollector c;
        ASSERT_EQ(Amortize(loan, "1", "60", decimals, &c), ErrNone);
        ASSERT_EQ(c.rows.size(), 10u);
        double previous = 250000;
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const double n = 60.0 * (k + 1);
            // Balance after n payments: the loan grown by (1+i)^n plus the grown payments, which
            // lower it because pmt is negative.
            const double balance = 250000 * std::pow(1 + i, n) + pmt * (std::pow(1 + i, n) - 1) / i;
            // 11 decimals stands for no fixed decimals here. With 2 decimals the groups ending at
            // 60 to 480 are rounded step by step, and those ending at 540 and 600 follow the
            // formula.
            const bool closed = decimals > 10 || n > 480;
            if (closed) {
                EXPECT_NEAR(c.balances[k], balance, 1e-5) << decimals << " " << k;
                EXPECT_NEAR(std::stod(c.rows[k].principal), balance - previous, 1e-5) << decimals << " " << k;
                EXPECT_NEAR(std::stod(c.rows[k].interest), pmt * 60 - (balance - previous), 1e-5) << k;
            } else {
                const double cents = c.balances[k] * 100;
                EXPECT_EQ(cents, std::round(cents)) << k;
                EXPECT_NEAR(c.balances[k], balance, 10.0) << k;    // PMT paid in whole cents
            }
            // Advances for the rounded groups too: the group ending at 540 is measured from the
            // formula's balance at 480, not from the rounded one.
            previous = balance;
        }
    }
}

TEST(Amortization, PaymentsAtTheBeginningSkipTheFirstInterest)
{
    TLoan end = kThirtyMonths, begin = kThirtyMonths;
    begin.beginning = 1;
    TCollector e, b;
    ASSERT_EQ(Amortize(end, "1", "1", 2, &e), ErrNone);
    ASSERT_EQ(Amortize(begin, "1", "1", 2, &b), ErrNone);
    EXPECT_EQ(e.rows[0].interest, Text(R("-25")));    // 5000 x 0.5 %
    EXPECT_EQ(b.rows[0].interest, Text(RealZero));
    // Without interest the whole first payment reduces the loan: 5000 - 179.89 = 4820.11, with PMT
    // rounded to cents.
    EXPECT_EQ(b.rows[0].balance, Text(R("4820.11")));
}

TEST(Amortization, RejectsBadPaymentNumbersAndGroupSizes)
{
    // The loan has 30 payments, so 31 is outside its range. Fractions, zero, negative, infinite
    // and undefined values all give the same code.
    struct {
        const char *first, *group;
        TErrorCode code;
    } const cases[] = {
        {"0", "12", ErrInvalidN},   {"31", "12", ErrInvalidN},   {"1.5", "12", ErrInvalidN},
        {"1", "0", ErrInvalidN},    {"1", "-12", ErrInvalidN},   {"1", "2.5", ErrInvalidN},
        {"1", "inf", ErrInvalidN},  {"undef", "12", ErrInvalidN},
    };
    for (const auto &c : cases) {
        TCollector col;
        EXPECT_EQ(Amortize(kThirtyMonths, c.first, c.group, 2, &col), c.code) << c.first << " " << c.group;
        // A refused call must fail before its first callback.
        EXPECT_TRUE(col.rows.empty());
    }
    TLoan badRate = kThirtyMonths;
    badRate.ipyr = R("-100");
    TCollector col;
    EXPECT_EQ(Amortize(badRate, "1", "12", 2, &col), ErrInvalidInterest);
    TLoan badYear = kThirtyMonths;
    badYear.ppyr = R("0");
    EXPECT_EQ(Amortize(badYear, "1", "12", 2, &col), ErrInvalidPaymentsPerYear);
    // No callback: nothing to do.
    const TBcdReal one = RealOne, twelve = R("12");
    const TLoan &l = kThirtyMonths;
    EXPECT_EQ(AmortizeReal(&one, &twelve, &l.n, &l.ipyr, &l.pv, &l.pmt, &l.ppyr, &l.cpyr, 0, 2, nullptr, nullptr),
              ErrNone);
}

TEST(Amortization, CallbackStatusEndsTheRun)
{
    TCollector c;
    c.stopAfter = 1;
    // The callback's own code comes back unchanged as the result of the run.
    EXPECT_EQ(Amortize(kThirtyMonths, "1", "12", 2, &c), ErrUserAbort);
    EXPECT_EQ(c.rows.size(), 1u);
}

TEST(Amortization, GroupReportsItsLastPaymentAndBalance)
{
    const TLoan &l = kThirtyMonths;
    // payment and balance are input and output at once. They enter as the first payment of the
    // group and the original PV, not the balance after payment 24, and leave as the last payment
    // and the balance after it.
    TBcdReal payment = R("25"), balance = l.pv, principal, interest;
    const TBcdReal group = R("12");
    ASSERT_EQ(AmortizeGroup(&payment, &group, &l.n, &l.ipyr, &balance, &l.pmt, &l.ppyr, &l.cpyr, 0, &principal,
                            &interest, 2),
              ErrNone);
    EXPECT_EQ(Text(payment), Text(R("30")));
    TCollector c;
    // The same group run through the callback version must give identical figures, rounding
    // included.
    ASSERT_EQ(Amortize(l, "25", "12", 2, &c), ErrNone);
    EXPECT_EQ(Text(balance), c.rows[0].balance);
    EXPECT_EQ(Text(principal), c.rows[0].principal);
    EXPECT_EQ(Text(interest), c.rows[0].interest);
}

}  // namespace
