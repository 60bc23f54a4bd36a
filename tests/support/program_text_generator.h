// Random program texts for round-trip tests: numbers, names, expressions of
// every operator with prefixes and postfixes, calls, quotes and lists, and
// statements and blocks of every control structure, nested to a depth. The
// same seed gives the same texts in every test binary.
#pragma once

#include <cstddef>
#include <random>
#include <string>

// Builds texts by recursive descent: statements contain sequences and expressions, and expressions
// contain terms and primaries. The depth passed down bounds the nesting.
class ProgramTextGenerator {
public:
    using Text = std::u16string;

    explicit ProgramTextGenerator(unsigned seed) : m_random(seed) {}

    // Gives 0 to n - 1; n must be positive. The plain remainder keeps the draw the same with every
    // standard library, which the standard distributions do not promise.
    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    template <typename T, std::size_t N>
    const T &Pick(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

    Text Number()
    {
        static const char16_t *const kNumbers[] = {u"0", u"7", u"12", u"0.5", u"3.25", u"1E5", u"123456", u"2.5E-7"};
        return Pick(kNumbers);
    }

    Text Variable()
    {
        static const char16_t *const kNames[] = {u"A", u"B", u"C", u"X", u"Y", u"Z"};
        return Pick(kNames);
    }

    Text Primary(int depth)
    {
        // At depth 0 only numbers and variables can be drawn, which ends the recursion. The other
        // cases go one level down.
        switch (depth > 0 ? Below(7) : Below(2)) {
        case 0: return Number();
        case 1: return Variable();
        case 2: return u"(" + Expression(depth - 1) + u")";
        case 3: return u"SIN(" + Expression(depth - 1) + u")";
        case 4: return u"MAX(" + Expression(depth - 1) + u"," + Expression(depth - 1) + u")";
        case 5: return u"'" + Expression(depth - 1) + u"'";
        default: return u"{" + Expression(depth - 1) + u"," + Number() + u"}";
        }
    }

    Text Term(int depth)
    {
        // Repeated empty entries act as weights: half of the terms get no prefix, and three in
        // five get no postfix.
        static const char16_t *const kPrefixes[] = {u"", u"", u"", u"-", u"NOT ", u"\u221A"};
        static const char16_t *const kPostfixes[] = {u"", u"", u"", u"!", u"\u00B2"};
        return Text(Pick(kPrefixes)) + Primary(depth) + Pick(kPostfixes);
    }

    Text Expression(int depth)
    {
        static const char16_t *const kOperators[] = {
            u"+", u"-", u"*", u"/", u"^", u" .* ", u" .+ ", u"=", u"<", u"\u2264", u"<>", u"==", u">=",
            u" AND ", u" OR ", u" XOR ", u" MOD ", u"\u2212", u"\u2260",
        };
        Text text = Term(depth);
        // Adds up to two operators, so an expression has one to three terms. Depth is passed on
        // unchanged, because Primary is where it is reduced.
        for (int n = Below(3); n > 0; --n)
            text += Text(Pick(kOperators)) + Term(depth);
        return text;
    }

    Text Sequence(int depth)
    {
        Text text;
        // One or two statements, never none, each closed by "; " so that the keyword ending the
        // block can follow directly.
        for (int n = 1 + Below(2); n > 0; --n)
            text += Statement(depth) + u"; ";
        return text;
    }

    Text Statement(int depth)
    {
        // Without depth left a plain assignment is written, so nested blocks come to an end.
        if (depth <= 0)
            return u"A:=" + Expression(1);
        // Blocks take depth - 1 for their bodies, but conditions keep a fixed depth of 1, so they
        // stay short however deep the statement may nest.
        switch (Below(10)) {
        case 0: return u"IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"END";
        case 1: return u"IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"ELSE " + Sequence(depth - 1) + u"END";
        case 2: return u"WHILE " + Expression(1) + u" DO " + Sequence(depth - 1) + u"END";
        case 3: return u"REPEAT " + Sequence(depth - 1) + u"UNTIL " + Expression(1) + u" END";
        case 4: return u"FOR I FROM " + Number() + u" TO " + Expression(1) + u" DO " + Sequence(depth - 1) + u"END";
        case 5: return u"FOR I:=" + Number() + u" DOWNTO 0 STEP " + Number() + u" DO " + Sequence(depth - 1) + u"END";
        case 6:
            return u"CASE IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"END; IF " + Expression(1) +
                   u" THEN " + Sequence(depth - 1) + u"END DEFAULT " + Sequence(depth - 1) + u"END";
        case 7: return u"IFERR " + Sequence(depth - 1) + u"THEN " + Sequence(depth - 1) + u"END";
        // Nothing tracks the surrounding block, so BREAK can also appear outside a loop; the texts
        // are made to be parsed, not run.
        case 8: return Below(2) ? u"RETURN " + Expression(1) : Text(u"BREAK");
        default: return Expression(2);
        }
    }

private:
    // Each draw moves this state on, so adding a draw or an entry to a list changes the later
    // texts of a given seed.
    std::mt19937 m_random;
};
