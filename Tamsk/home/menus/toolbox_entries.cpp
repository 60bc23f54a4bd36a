/*
 * Holds the tables that place commands in menu categories and answers questions about a command
 * from its 16-bit entry code. A code is an index with flag bits: a built-in's row, a CAS command's
 * index, or a sub-category's index in the table at hand. CollectCategoryEntries gathers the codes
 * of one category from both command tables, sorts them and appends the sub-categories. The other
 * entry functions decode such codes for the menu builders. Built-ins are placed by name, and the
 * names are resolved to rows once, on first use. Since codes hold indexes, they are good only with
 * the tables they were made from.
 */
#include "Tamsk/home/menus/toolbox_entries.h"

#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/system/exam/exam_mode.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace toolbox {

namespace {

// Packs up to two category ids into one word, the first in the low byte and the second in the high
// byte; a high byte of 0 means no second category. Cat(29, 34) is 29 + 34 * 256 = 8733, which
// lists gcd and lcm in both 29 and 34. Ids must therefore fit in 8 bits.
constexpr std::uint16_t Cat(int first, int second = 0) { return std::uint16_t(first | (second << 8)); }

// The parent is given as a category id, not as a table index; 0 makes a top-level category.
constexpr TMenuCategory CasRow(std::uint32_t nameId, std::uint8_t id, std::uint8_t parent)
{
    return TMenuCategory{nameId, kCategoryHelpTopic, id, parent, 0, 0, 0, 0, kSortByPosition};
}

// Row order is menu order, among the top-level rows and among the children of one parent: category
// 39 shows 40, 42, 41, 43, 44. Ids must be unique and not 0, because both the commands and the
// child rows refer to them.
constexpr TMenuCategory kCasCategories[] = {
    CasRow(258, 22, 0),  CasRow(257, 24, 0),  CasRow(763, 33, 0),  CasRow(1947, 39, 0), CasRow(271, 29, 0),
    CasRow(273, 34, 0),  CasRow(1946, 32, 0), CasRow(259, 23, 22), CasRow(1948, 25, 24), CasRow(1949, 26, 24),
    CasRow(1950, 27, 24), CasRow(1951, 28, 24), CasRow(1952, 30, 29), CasRow(1953, 31, 29), CasRow(1954, 35, 34),
    CasRow(1955, 36, 34), CasRow(1956, 37, 34), CasRow(1957, 40, 39), CasRow(1959, 42, 39), CasRow(1958, 41, 39),
    CasRow(1960, 43, 39), CasRow(1961, 44, 39),
};

// Commands of the Math menu that the CAS serves, then the CAS menu's own,
// each in its category's menu order.
constexpr TCasCommand kCasCommands[] = {
    {u"Beta", Cat(8), true, false, 603}, {u"Gamma", Cat(8), true, false, 604}, {u"Psi", Cat(8), true, false, 605},
    {u"Zeta", Cat(8), true, false, 606}, {u"erf", Cat(8), true, false, 607}, {u"erfc", Cat(8), true, false, 608},
    {u"Ei", Cat(8), true, false, 609}, {u"Si", Cat(8), true, false, 610}, {u"Ci", Cat(8), true, false, 611},
    {u"JordanBlock", Cat(14), true, false, 612}, {u"hilbert", Cat(14), true, false, 613},
    {u"mkisom", Cat(14), true, false, 614}, {u"vandermonde", Cat(14), true, false, 615},
    {u"ROWNORM", Cat(13), true, false, 616}, {u"COLNORM", Cat(13), true, false, 617},
    {u"SPECNORM", Cat(13), true, false, 618}, {u"SPECRAD", Cat(13), true, false, 619},
    {u"COND", Cat(13), true, false, 620}, {u"pivot", Cat(13), true, false, 621},
    {u"EIGENVAL", Cat(15), true, false, 622}, {u"EIGENVV", Cat(15), true, false, 623},
    {u"jordan", Cat(15), true, false, 624}, {u"diag", Cat(15), true, false, 625},
    {u"cholesky", Cat(15), true, false, 626}, {u"ihermite", Cat(15), true, false, 627},
    {u"hessenberg", Cat(15), true, false, 628}, {u"ismith", Cat(15), true, false, 629},
    {u"LQ", Cat(16), true, false, 630}, {u"LSQ", Cat(16), true, false, 631}, {u"LU", Cat(16), true, false, 632},
    {u"QR", Cat(16), true, false, 633}, {u"SCHUR", Cat(16), true, false, 634}, {u"SVD", Cat(16), true, false, 635},
    {u"SVL", Cat(16), true, false, 636},
    {u"l2norm", Cat(12), true, false, 637}, {u"l1norm", Cat(12), true, false, 638},
    {u"maxnorm", Cat(12), true, false, 639},
    {u"simplify", Cat(22), true, false, 640}, {u"collect", Cat(22), true, false, 641},
    {u"expand", Cat(22), true, false, 642}, {u"factor", Cat(22), true, false, 643},
    {u"subst", Cat(22), true, false, 644}, {u"partfrac", Cat(22), true, false, 645},
    {u"diff", Cat(24), true, true, 646}, {u"int", Cat(24), true, true, 647}, {u"limit", Cat(24), true, true, 648},
    {u"series", Cat(24), true, false, 649}, {u"sum", Cat(24), true, true, 650},
    {u"solve", Cat(33), true, false, 651}, {u"zeros", Cat(33), true, false, 652},
    {u"cSolve", Cat(33), true, false, 653}, {u"cZeros", Cat(33), true, false, 654},
    {u"desolve", Cat(33), true, false, 656}, {u"nSolve", Cat(33), true, false, 657},
    {u"odesolve", Cat(33), true, false, 658}, {u"linsolve", Cat(33), true, false, 659},
    {u"lncollect", Cat(39), true, false, 660}, {u"powexpand", Cat(39), true, false, 661},
    {u"texpand", Cat(39), true, false, 662},
    {u"idivis", Cat(29), true, false, 663}, {u"ifactor", Cat(29), true, false, 664},
    {u"ifactors", Cat(29), true, false, 665},
    {u"proot", Cat(34), true, false, 666}, {u"coeff", Cat(34), true, false, 667},
    {u"divis", Cat(34), true, false, 668}, {u"factors", Cat(34), true, false, 669},
    {u"gcd", Cat(29, 34), true, false, 670}, {u"lcm", Cat(29, 34), true, false, 671},
    {u"plotfunc", Cat(32), true, false, 672}, {u"plotcontour", Cat(32), true, false, 673},
    {u"numer", Cat(23), true, false, 674}, {u"denom", Cat(23), true, false, 675},
    {u"left", Cat(23), true, false, 676}, {u"right", Cat(23), true, false, 677},
    {u"curl", Cat(25), true, false, 678}, {u"divergence", Cat(25), true, false, 679},
    {u"grad", Cat(25), true, false, 680}, {u"hessian", Cat(25), true, false, 681},
    {u"ibpdv", Cat(26), true, false, 682}, {u"ibpu", Cat(26), true, false, 683},
    {u"preval", Cat(26), true, false, 684},
    {u"sum_riemann", Cat(27), true, false, 685}, {u"taylor", Cat(27), true, false, 686},
    {u"divpc", Cat(27), true, false, 687},
    {u"laplace", Cat(28), true, false, 688}, {u"ilaplace", Cat(28), true, false, 689},
    {u"fft", Cat(28), true, false, 690}, {u"ifft", Cat(28), true, false, 691},
    {u"isPrime", Cat(30), true, false, 692}, {u"ithprime", Cat(30), true, false, 693},
    {u"nextprime", Cat(30), true, false, 694}, {u"prevprime", Cat(30), true, false, 695},
    {u"euler", Cat(30), true, false, 696},
    {u"iquo", Cat(31), true, false, 697}, {u"irem", Cat(31), true, false, 698},
    {u"ichinrem", Cat(31), true, false, 699}, {u"powmod", Cat(31), true, false, 700},
    {u"symb2poly", Cat(35), true, false, 701}, {u"poly2symb", Cat(35), true, false, 702},
    {u"pcoeff", Cat(35), true, false, 703}, {u"fcoeff", Cat(35), true, false, 704},
    {u"pmin", Cat(35), true, false, 705}, {u"randPoly", Cat(35), true, false, 706},
    {u"quo", Cat(36), true, false, 707}, {u"rem", Cat(36), true, false, 708}, {u"degree", Cat(36), true, false, 709},
    {u"factor_xn", Cat(36), true, false, 710}, {u"content", Cat(36), true, false, 711},
    {u"sturmab", Cat(36), true, false, 712}, {u"chinrem", Cat(36), true, false, 713},
    {u"cyclotomic", Cat(37), true, false, 714}, {u"gbasis", Cat(37), true, false, 715},
    {u"greduce", Cat(37), true, false, 716}, {u"hermite", Cat(37), true, false, 717},
    {u"lagrange", Cat(37), true, false, 718}, {u"laguerre", Cat(37), true, false, 719},
    {u"legendre", Cat(37), true, false, 720}, {u"tchebyshev1", Cat(37), true, false, 721},
    {u"tchebyshev2", Cat(37), true, false, 722},
    {u"exp2pow", Cat(40), true, false, 723}, {u"pow2exp", Cat(40), true, false, 724},
    {u"exp2trig", Cat(40), true, false, 725}, {u"expexpand", Cat(40), true, false, 726},
    {u"asin2acos", Cat(42), true, false, 727}, {u"asin2atan", Cat(42), true, false, 728},
    {u"sin2costan", Cat(42), true, false, 729},
    {u"acos2asin", Cat(41), true, false, 730}, {u"acos2atan", Cat(41), true, false, 731},
    {u"cos2sintan", Cat(41), true, false, 732},
    {u"atan2asin", Cat(43), true, false, 733}, {u"atan2acos", Cat(43), true, false, 734},
    {u"tan2sincos", Cat(43), true, false, 735}, {u"halftan", Cat(43), true, false, 736},
    {u"trigsin", Cat(44), true, false, 737}, {u"trigcos", Cat(44), true, false, 738},
    {u"trigtan", Cat(44), true, false, 739}, {u"atrig2ln", Cat(44), true, false, 740},
    {u"tlin", Cat(44), true, false, 741}, {u"tcollect", Cat(44), true, false, 742},
    {u"trigexpand", Cat(44), true, false, 743}, {u"trig2exp", Cat(44), true, false, 744},
};

// The built-ins that the menus list, in menu-position order: the Math
// categories, the unit tools and the Math constants.
struct TPlacement {
    // Must match a built-in's name for FindBuiltinByName; a name that isn't found is left out of
    // the menus without notice.
    const char16_t *name;
    // Packed by Cat.
    std::uint16_t categories;
};

// The order here sets the order in the menus, since Placement derives each position from the
// index. Moving a row changes its place within its category; its rank against rows of other
// categories matters only to built-ins that share a category with them.
constexpr TPlacement kPlacements[] = {
    {u"CEILING", Cat(17)}, {u"FLOOR", Cat(17)}, {u"IP", Cat(17)}, {u"FP", Cat(17)}, {u"ROUND", Cat(17)},
    {u"TRUNCATE", Cat(17)}, {u"MANT", Cat(17)}, {u"XPON", Cat(17)},
    {u"MAX", Cat(1)}, {u"MIN", Cat(1)}, {u"MOD", Cat(1)}, {u"FNROOT", Cat(1)}, {u"%", Cat(1)},
    {u"CSC", Cat(19)}, {u"ACSC", Cat(19)}, {u"SEC", Cat(19)}, {u"ASEC", Cat(19)}, {u"COT", Cat(19)},
    {u"ACOT", Cat(19)},
    {u"SINH", Cat(9)}, {u"ASINH", Cat(9)}, {u"COSH", Cat(9)}, {u"ACOSH", Cat(9)}, {u"TANH", Cat(9)},
    {u"ATANH", Cat(9)},
    {u"!", Cat(18)}, {u"COMB", Cat(18)}, {u"PERM", Cat(18)},
    {u"MAKELIST", Cat(10)}, {u"SORT", Cat(10)}, {u"REVERSE", Cat(10)}, {u"CONCAT", Cat(10)}, {u"POS", Cat(10)},
    {u"SIZE", Cat(10)}, {u"ΔLIST", Cat(10)}, {u"ΣLIST", Cat(10)}, {u"ΠLIST", Cat(10)}, {u"DIFFERENCE", Cat(10)},
    {u"INTERSECT", Cat(10)},
    {u"TRN", Cat(11)}, {u"DET", Cat(11)}, {u"RREF", Cat(11)},
    {u"ARG", Cat(2)}, {u"CONJ", Cat(2)}, {u"RE", Cat(2)}, {u"IM", Cat(2)}, {u"SIGN", Cat(2)},
    {u"ALOG", Cat(3)}, {u"EXPM1", Cat(3)}, {u"LNP1", Cat(3)},
    {u"RANDOM", Cat(4)}, {u"RANDINT", Cat(4)}, {u"RANDNORM", Cat(4)}, {u"RANDSEED", Cat(4)},
    {u"NORMALD", Cat(5)}, {u"STUDENT", Cat(5)}, {u"CHISQUARE", Cat(5)}, {u"FISHER", Cat(5)},
    {u"BINOMIAL", Cat(5)}, {u"POISSON", Cat(5)},
    {u"NORMALD_CDF", Cat(6)}, {u"STUDENT_CDF", Cat(6)}, {u"CHISQUARE_CDF", Cat(6)}, {u"FISHER_CDF", Cat(6)},
    {u"BINOMIAL_CDF", Cat(6)}, {u"POISSON_CDF", Cat(6)},
    {u"NORMALD_ICDF", Cat(7)}, {u"STUDENT_ICDF", Cat(7)}, {u"CHISQUARE_ICDF", Cat(7)}, {u"FISHER_ICDF", Cat(7)},
    {u"BINOMIAL_ICDF", Cat(7)}, {u"POISSON_ICDF", Cat(7)},
    {u"MAKEMAT", Cat(14)}, {u"IDENMAT", Cat(14)}, {u"RANDMAT", Cat(14)},
    {u"ABS", Cat(13)}, {u"RANK", Cat(13)}, {u"TRACE", Cat(13)},
    {u"CROSS", Cat(12)}, {u"DOT", Cat(12)},
    {u"CONVERT", Cat(kUnitToolsCategory)}, {u"MKSA", Cat(kUnitToolsCategory)}, {u"UFACTOR", Cat(kUnitToolsCategory)},
    {u"USIMPLIFY", Cat(kUnitToolsCategory)},
    {u"e", Cat(kMathConstantsCategory)}, {u"\xE003", Cat(kMathConstantsCategory)},
    {u"MAXREAL", Cat(kMathConstantsCategory)}, {u"MINREAL", Cat(kMathConstantsCategory)},
    {u"π", Cat(kMathConstantsCategory)},
};

// CAS commands that the Math menu shows between built-ins: each right after
// the named built-in (the others come after every built-in of their
// category, in table order).
struct TInterleaved {
    // Compared exactly, case included, with the command's name.
    const char16_t *command;
    // The built-in whose position the command takes, plus 1.
    const char16_t *after;
};
// The five commands after ABS share one position, so their order among themselves comes from
// kCasCommands through the stable sort and not from this table.
constexpr TInterleaved kInterleaved[] = {
    {u"ROWNORM", u"ABS"}, {u"COLNORM", u"ABS"}, {u"SPECNORM", u"ABS"},
    {u"SPECRAD", u"ABS"}, {u"COND", u"ABS"},    {u"pivot", u"RANK"},
};
// Built-in positions are spaced so that an interleaved command fits after one.
constexpr int kPositionStep = 4;

// Both arrays are indexed by built-in row and start at zero, which means that the built-in is in
// no category and has no position.
struct TPlacementIndex {
    std::array<std::uint16_t, BuiltinCount> categories{};
    std::array<std::uint16_t, BuiltinCount> positions{};
};

// Built by the first call and kept in a static, so the name lookups are done once and later calls
// only read the arrays.
const TPlacementIndex &Placement()
{
    static const TPlacementIndex index = [] {
        TPlacementIndex out;
        for (std::size_t p = 0; p < std::size(kPlacements); ++p) {
            const TBuiltinDesc *d = FindBuiltinByName(kPlacements[p].name, 0);
            const int row = d ? BuiltinRow(d) : -1;
            // Also keeps rows beyond BuiltinCount from being written past the end of the arrays.
            if (row < 0 || row >= BuiltinCount)
                continue;
            out.categories[std::size_t(row)] = kPlacements[p].categories;
            // Counting from 1 keeps 0 free for built-ins without a place: CEILING gets 4, FLOOR 8,
            // and ABS, the 76th row, 304.
            out.positions[std::size_t(row)] = std::uint16_t((p + 1) * kPositionStep);
        }
        return out;
    }();
    return index;
}

// Id 0 never matches. Without that test it would match every word that has no second category,
// because the high byte is 0 there.
bool HasCategory(std::uint16_t word, int id) { return id && ((word & 0xFF) == id || (word >> 8) == id); }

// The sort key within a category. Built-ins use their menu position, interleaved CAS commands the
// position of their built-in plus 1, and the other CAS commands a value above both. With ABS at
// 304 and RANK at 308, ROWNORM gets 305 and pivot 309, so the norms stand between ABS and RANK. If
// the built-in isn't found, the command is placed with the others.
int EntryPosition(std::uint16_t code)
{
    if (code & kEntryCas) {
        const std::u16string_view name = EntryName(code);
        for (const TInterleaved &row : kInterleaved)
            if (name == row.command)
                if (const TBuiltinDesc *d = FindBuiltinByName(row.after, 0))
                    return BuiltinMenuPosition(BuiltinRow(d)) + 1;
        // Positions are 16-bit values, so 0x10000 plus the index sorts after every built-in and
        // keeps table order.
        return 0x10000 + (code & kEntryIndexMask);
    }
    return BuiltinMenuPosition(code & kEntryIndexMask);
}

} // namespace

// Entry codes hold indexes into this table, so its order is also what gives a code its meaning.
std::span<const TCasCommand> CasCommands() { return kCasCommands; }

// The first exact match wins; a null or unknown name gives 0, meaning no topic.
int CasCommandHelpTopic(const char16_t *name)
{
    if (!name)
        return 0;
    for (const TCasCommand &command : kCasCommands)
        if (std::u16string_view(command.name) == name)
            return command.helpTopic;
    return 0;
}
std::span<const TMenuCategory> CasCategories() { return kCasCategories; }

// A row outside the table belongs to no category.
std::uint16_t BuiltinCategories(int row)
{
    return row >= 0 && row < BuiltinCount ? Placement().categories[std::size_t(row)] : 0;
}

int BuiltinMenuPosition(int row)
{
    return row >= 0 && row < BuiltinCount ? Placement().positions[std::size_t(row)] : 0;
}

// Tells the Catalog which rows to leave out; a row outside the table counts as hidden, so the
// table is never read out of range.
bool BuiltinHidden(int row)
{
    if (row < 0 || row >= BuiltinCount)
        return true;
    const TBuiltinDesc &d = g_builtinTable[row];
    // Separators are ruled out before their name is looked at.
    if (IsSeparatorDesc(&d))
        return true;
    // The parenthesis, quote forms, the private-use names and the section
    // marks (keyword halves) are written, never chosen.
    const char16_t first = d.name[0];
    if (row == RowParenthesis || row == RowQuote || row == RowBackQuote || row == RowEvalList)
        return true;
    if (first >= 0xE000 && first <= 0xF8FF)
        return true;
    // A section mark that takes arguments or is a constant can still be chosen, so it stays
    // visible.
    return (d.flags & BuiltinSectionMark) && d.minArgs == 0 && d.maxArgs == 0 && !d.constant;
}

// Skips one leading character beyond ASCII when more text follows, so ΔLIST and ΣLIST are both
// sorted as LIST. A lone symbol such as π has nothing after it and is compared as it is. Neither
// pointer may be null; an empty name is fine, as its first character is the terminator.
int CompareMenuNames(const char16_t *a, const char16_t *b)
{
    if (a[0] >= 128 && a[1])
        ++a;
    if (b[0] >= 128 && b[1])
        ++b;
    return CompareTextNoCase(a, b);
}

// Gives an empty string, not null, for a sub-category or an index out of range, so callers can use
// the result without a test. Sub-categories take their title from the category table instead.
const char16_t *EntryName(std::uint16_t code)
{
    if (code & kEntrySubCategory)
        return u"";
    const int index = code & kEntryIndexMask;
    if (code & kEntryCas)
        return index < int(std::size(kCasCommands)) ? kCasCommands[index].name : u"";
    return index < BuiltinTableSize ? g_builtinTable[index].name : u"";
}

// Null for CAS commands, sub-categories and rows out of range; callers must test for it.
const TBuiltinDesc *EntryBuiltin(std::uint16_t code)
{
    if (code & (kEntryCas | kEntrySubCategory))
        return nullptr;
    const int index = code & kEntryIndexMask;
    return index < BuiltinTableSize ? &g_builtinTable[index] : nullptr;
}

bool EntryDisabled(std::uint16_t code)
{
    if (code & kEntrySubCategory)
        return false;
    // All CAS commands are switched off together, by one exam feature.
    if (code & kEntryCas)
        return IsExamDisabled(kCasFeature);
    const TBuiltinDesc *d = EntryBuiltin(code);
    // Feature number 0 means that the built-in belongs to no feature, so exam mode can't disable
    // it through this test.
    return d && FeatureNumber(d) && IsExamDisabled(FeatureNumber(d));
}

// Returns 0 unless the topic really exists, so a number in a table without a help text offers no
// help.
int EntryHelpTopic(std::uint16_t code)
{
    if (code & kEntrySubCategory)
        return 0;
    const int index = code & kEntryIndexMask;
    int topic = 0;
    if (code & kEntryCas) {
        topic = index < int(std::size(kCasCommands)) ? kCasCommands[index].helpTopic : 0;
    } else if (const TBuiltinDesc *d = EntryBuiltin(code)) {
        // The range is tested at pointer width before the value is narrowed to int, so a large
        // value becomes 0 and can't turn into some other topic by truncation.
        topic = d->topic < std::uintptr_t(help::HelpTopicLimit) ? int(d->topic) : 0;
    }
    return topic > 0 && help::HelpTopicExists(topic) ? topic : 0;
}

// Gathers the entry codes of one category: the commands in menu order, then the sub-categories. A
// custom list replaces the search through both tables and keeps its own order unless the category
// sorts alphabetically. categoriesOf supplies the category word of each built-in row, so a caller
// can use another placement; the CAS commands take theirs from kCasCommands.
std::vector<std::uint16_t> CollectCategoryEntries(const TMenuCategory &category, std::span<const TMenuCategory> table,
                                                  const std::vector<std::uint16_t> *custom,
                                                  std::uint16_t (*categoriesOf)(int row))
{
    std::vector<std::uint16_t> entries;
    if (custom) {
        entries = *custom;
    } else {
        // The order of collecting matters only for ties, because the stable sorts below leave
        // equal entries as they were added.
        for (int row = 0; row < BuiltinCount; ++row)
            if (HasCategory(categoriesOf(row), category.id))
                entries.push_back(std::uint16_t(row));
        for (std::size_t c = 0; c < std::size(kCasCommands); ++c)
            if (HasCategory(kCasCommands[c].categories, category.id))
                entries.push_back(std::uint16_t(kEntryCas | c | (kCasCommands[c].templateDisplay ? kEntryTemplate : 0)));
    }
    // Both sorts are stable, which EntryPosition relies on for commands that share a position,
    // such as the five after ABS.
    if (category.sortMode == kSortAlphabetical)
        std::stable_sort(entries.begin(), entries.end(), [](std::uint16_t x, std::uint16_t y) {
            return CompareMenuNames(EntryName(x), EntryName(y)) < 0;
        });
    else if (!custom)
        std::stable_sort(entries.begin(), entries.end(),
                         [](std::uint16_t x, std::uint16_t y) { return EntryPosition(x) < EntryPosition(y); });
    // Added after the sort, so sub-categories stay at the end in table order. The code holds k, so
    // it must be looked up in the same table that was passed in. Id 0 is excluded because every
    // top-level row has parent 0 and would count as its child.
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].parent == category.id && category.id != 0)
            entries.push_back(std::uint16_t(kEntrySubCategory | k));
    return entries;
}

} // namespace toolbox
