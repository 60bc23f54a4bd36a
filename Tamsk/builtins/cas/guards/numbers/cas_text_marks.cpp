#include "Tamsk/builtins/cas/guards/numbers/cas_text_marks.h"

#include "Tamsk/builtins/cas/core/cas_system_view.h"
#include "Tamsk/language/parser/language_settings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

namespace {

constexpr std::string_view kMarksExponent = "\xE1\xB4\x87";  // U+1D07
constexpr std::string_view kMarksMinus = "\xE2\x88\x92";     // U+2212

enum class TMarksWay {
    Read,            // calculator text with a decimal point, for giac
    ReadComma,       // calculator text with a decimal comma, for giac
    PrintComma,      // giac's printed text, for a decimal comma
};

bool IsMarksDigit(char c) { return c >= '0' && c <= '9'; }

// The code point of the UTF-8 sequence at p (at most the bytes left), and
// its length; a byte that starts no sequence stands for itself.
char32_t MarksCodePointAt(std::string_view text, std::size_t p, std::size_t *length)
{
    const auto b = static_cast<unsigned char>(text[p]);
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (more == 0 || p + static_cast<std::size_t>(more) >= text.size()) {
        *length = 1;
        return b;
    }
    char32_t c = b & (0x3F >> more);
    for (int i = 1; i <= more; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[p + static_cast<std::size_t>(i)]) & 0x3F);
    *length = static_cast<std::size_t>(more) + 1;
    return c;
}

// Characters above ASCII continue a name as in the calculator's names,
// except the operators and number marks of CAS text.
bool IsMarksNameLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    constexpr char32_t kStops[] = {0xB2,   0xD7,   0xF7,   0x1D07, 0x2212, 0x2221, 0x221A,
                                   0x2260, 0x2264, 0x2265, 0x25B6, 0xE004};
    return std::find(std::begin(kStops), std::end(kStops), c) == std::end(kStops);
}

// Words that open a block of statements, and words that close one.
bool IsMarksWordIn(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}
bool OpensMarksBlock(std::string_view w)
{
    return IsMarksWordIn(w, {"begin", "BEGIN", "if", "IF", "for", "FOR", "while", "WHILE", "repeat", "REPEAT"});
}
bool ClosesMarksBlock(std::string_view w)
{
    return IsMarksWordIn(w, {"end", "END", "od", "fi", "until", "UNTIL", "end_if", "end_for", "end_while"});
}
// Words that make the braces around them a block of statements.
bool MarksBlockWord(std::string_view w)
{
    return IsMarksWordIn(w, {"local", "LOCAL", "return", "RETURN"});
}

// One pass over the text: each byte is looked at a bounded number of times
// and written at most once, so the work is linear in the text.
class CMarksScan {
public:
    CMarksScan(std::string_view text, TMarksWay way, std::vector<std::uint32_t> *origin)
        : m_in(text), m_way(way), m_origin(origin)
    {
        m_out.reserve(text.size());
        if (m_origin) {
            m_origin->clear();
            m_origin->reserve(text.size() + 1);
        }
    }

    static constexpr std::size_t npos = std::string_view::npos;
    // The offset of a point within a number read with a decimal comma.
    std::size_t Refused() const { return m_refused; }

    std::string Run()
    {
        while (m_pos < m_in.size())
            Step();
        if (m_origin)
            m_origin->push_back(static_cast<std::uint32_t>(m_in.size()));
        return std::move(m_out);
    }

private:
    // The last token, where it changes what a bracket after it opens.
    enum class TLast : std::uint8_t { Other, For, Close };

    char At(std::size_t p) const { return p < m_in.size() ? m_in[p] : '\0'; }
    // Whether the byte before the cursor is a point (".." joins a range).
    bool AfterPoint() const { return m_pos > 0 && m_in[m_pos - 1] == '.'; }
    char Mark() const { return m_way == TMarksWay::ReadComma ? ',' : '.'; }

    // Writes text in place of the count bytes at the cursor.
    void Put(std::string_view text, std::size_t count)
    {
        m_out.append(text);
        if (m_origin)
            m_origin->insert(m_origin->end(), text.size(), static_cast<std::uint32_t>(m_pos));
        m_pos += count;
    }
    void Copy(std::size_t count) { CopyFrom(m_pos, count); }
    void CopyFrom(std::size_t start, std::size_t count)
    {
        m_out.append(m_in.substr(start, count));
        if (m_origin)
            for (std::size_t i = 0; i < count; ++i)
                m_origin->push_back(static_cast<std::uint32_t>(start + i));
        m_pos = start + count;
    }

    void Step()
    {
        const char c = m_in[m_pos];
        std::size_t length = 1;
        const char32_t point = MarksCodePointAt(m_in, m_pos, &length);
        const TLast last = m_last;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            m_last = TLast::Other;
        if (c == '"') {
            String();
            m_operand = true;
        } else if (IsMarksNameLetter(point)) {
            Name();
            m_operand = true;
        } else if (IsMarksDigit(c) || (c == Mark() && IsMarksDigit(At(m_pos + 1)) && !m_operand && !AfterPoint())) {
            Number();
            m_operand = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            Copy(1);
        } else {
            Symbol(c, length, last);
            m_operand = c == ')' || c == ']' || c == '}';
        }
    }

    // A string literal, kept whole (to the end of the text when it is not
    // closed): typed, its escapes passed over; printed by giac, its
    // contents as they are, a quote in them doubled.
    void String()
    {
        std::size_t p = m_pos + 1;
        if (m_way == TMarksWay::PrintComma) {
            while (p < m_in.size() && (m_in[p] != '"' || At(p + 1) == '"'))
                p += m_in[p] == '"' ? 2 : 1;
        } else {
            while (p < m_in.size() && m_in[p] != '"')
                p += m_in[p] == '\\' && p + 1 < m_in.size() ? 2 : 1;
        }
        if (p < m_in.size())
            ++p;
        Copy(p - m_pos);
    }

    void Name()
    {
        std::size_t p = m_pos;
        while (p < m_in.size()) {
            std::size_t length = 1;
            const char32_t c = MarksCodePointAt(m_in, p, &length);
            if (!IsMarksNameLetter(c) && !IsMarksDigit(m_in[p]))
                break;
            p += length;
        }
        const std::string_view word = m_in.substr(m_pos, p - m_pos);
        Copy(p - m_pos);
        if (OpensMarksBlock(word)) {
            MarkBlock();
            Push(TFrame::Keyword);
            if (word == "for" || word == "FOR")
                m_last = TLast::For;
        } else if (ClosesMarksBlock(word)) {
            if (Top() == TFrame::Keyword)
                --m_depth;
        } else if (MarksBlockWord(word)) {
            MarkBlock();
        }
    }

    void Digits()
    {
        std::size_t p = m_pos;
        while (IsMarksDigit(At(p)))
            ++p;
        Copy(p - m_pos);
    }

    // Digits, the decimal mark and more digits, then an exponent: a mark
    // ("e", "E", U+1D07), a sign ("+", "-", U+2212) and digits; giac
    // prints only the ASCII ones. A point followed by a point ends the
    // number (giac's range 1..5).
    void Number()
    {
        Digits();
        if (m_way == TMarksWay::ReadComma && At(m_pos) == '.' && At(m_pos + 1) != '.' && m_refused == npos)
            m_refused = m_pos;
        if (At(m_pos) == Mark() && !(Mark() == '.' && At(m_pos + 1) == '.')) {
            Put(std::string_view(m_way == TMarksWay::PrintComma ? "," : "."), 1);
            Digits();
        }
        std::size_t markLength = 0;
        if (At(m_pos) == 'e' || At(m_pos) == 'E')
            markLength = 1;
        else if (m_way != TMarksWay::PrintComma && m_in.substr(m_pos).starts_with(kMarksExponent))
            markLength = kMarksExponent.size();
        if (markLength == 0)
            return;
        std::size_t signLength = 0;
        const std::size_t sign = m_pos + markLength;
        if (At(sign) == '+' || At(sign) == '-')
            signLength = 1;
        else if (m_way != TMarksWay::PrintComma && m_in.substr(std::min(sign, m_in.size())).starts_with(kMarksMinus))
            signLength = kMarksMinus.size();
        if (!IsMarksDigit(At(sign + signLength)))
            return;
        if (markLength == 1)
            Copy(1);
        else
            Put("e", markLength);
        if (signLength == kMarksMinus.size())
            Put("-", signLength);
        else
            Copy(signLength);
        Digits();
    }

    // The parentheses after "for" hold statements (a loop written so ends
    // with its body, not with a word), and braces after ")" a function's
    // or a loop's block.
    void Symbol(char c, std::size_t length, TLast last)
    {
        if (c == '(' && last == TLast::For) {
            if (Top() == TFrame::Keyword)
                --m_depth;
            Push(TFrame::Statements);
        } else if (c == '(')
            Push(TFrame::Round);
        else if (c == '[')
            Push(TFrame::Square);
        else if (c == '{')
            Push(last == TLast::Close ? TFrame::Block : TFrame::List);
        else if (c == ')' || c == ']' || c == '}')
            PopBracket();
        if (c == ')')
            m_last = TLast::Close;
        else if (c == ':' && At(m_pos + 1) == '=')
            MarkBlock();
        if ((m_way == TMarksWay::ReadComma && c == ';') || (m_way == TMarksWay::PrintComma && c == ','))
            Separator(c);
        else
            Copy(length);
    }

    // What ";" means under a decimal comma depends on the innermost open
    // bracket or block: within "(" and "[" and a list's braces it separates
    // items (","); at the top level and in a block it ends a statement.
    // Braces are a list until a word or an assignment in them makes them a
    // block; the separators already rewritten in them are then put back.
    enum class TFrame : std::uint8_t { Top, Round, Square, List, Block, Keyword, Statements };
    static constexpr std::size_t kFrames = 128;

    TFrame Top() const
    {
        if (m_depth == 0)
            return TFrame::Top;
        // Deeper than giac is given text for: read as statements.
        return m_depth > kFrames ? TFrame::Keyword : m_frames[m_depth - 1];
    }
    void Push(TFrame frame)
    {
        if (m_depth < kFrames)
            m_frames[m_depth] = frame;
        ++m_depth;
    }
    // Closes the innermost bracket, and the blocks left open within it.
    void PopBracket()
    {
        while (m_depth > 0) {
            const TFrame frame = Top();
            DropPending();
            --m_depth;
            if (frame != TFrame::Keyword)
                return;
        }
    }
    void DropPending()
    {
        while (!m_pending.empty() && m_pending.back().first >= m_depth)
            m_pending.pop_back();
    }
    void MarkBlock()
    {
        if (Top() != TFrame::List)
            return;
        while (!m_pending.empty() && m_pending.back().first >= m_depth) {
            m_out[m_pending.back().second] = m_way == TMarksWay::ReadComma ? ';' : ',';
            m_pending.pop_back();
        }
        m_frames[m_depth - 1] = TFrame::Block;
    }
    void Separator(char c)
    {
        const TFrame frame = Top();
        const std::string_view other = c == ';' ? "," : ";";
        if (frame == TFrame::Round || frame == TFrame::Square) {
            Put(other, 1);
        } else if (frame == TFrame::List) {
            m_pending.emplace_back(m_depth, m_out.size());
            Put(other, 1);
        } else if (frame == TFrame::Top && m_way == TMarksWay::PrintComma) {
            // A sequence printed alone reads back as the statements whose
            // values it is.
            Put(other, 1);
        } else {
            Copy(1);
        }
    }

    std::string_view m_in;
    TMarksWay m_way;
    std::vector<std::uint32_t> *m_origin;
    std::string m_out;
    std::size_t m_pos = 0;
    std::size_t m_refused = npos;
    // Whether the last token is an operand (a comma after it separates).
    bool m_operand = false;
    TLast m_last = TLast::Other;
    std::array<TFrame, kFrames> m_frames{};
    std::size_t m_depth = 0;
    // Separators rewritten in open braces not yet known to be a list: the
    // depth of their braces and their offset in the result.
    std::vector<std::pair<std::size_t, std::size_t>> m_pending;
};

} // namespace

bool CasDecimalComma() { return DecimalMarkOfSetting(SystemSeparatorSetting()) == u','; }

std::string CasTextForGiac(std::string_view text, bool decimalComma, std::vector<std::uint32_t> *origin,
                           std::size_t *refused)
{
    CMarksScan scan(text, decimalComma ? TMarksWay::ReadComma : TMarksWay::Read, origin);
    std::string read = scan.Run();
    if (refused)
        *refused = scan.Refused();
    return read;
}

std::string CasTextWithDecimalComma(std::string_view printed)
{
    return CMarksScan(printed, TMarksWay::PrintComma, nullptr).Run();
}
