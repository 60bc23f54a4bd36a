/*
 * Breaks the paragraphs of a note into lines and places runs, lines and paragraphs relative to
 * their parents. Runs must be measured before EqwMeasureParagraph adds up their widths, and
 * paragraphs before the document stacks them. Measuring a paragraph also rearranges the tree: its
 * runs are gathered on the first line, Flow spreads them again, and lines left empty are
 * destroyed, so a pointer to a line may not survive the call.
 */
#include "Tamsk/eqw/layout/eqw_note_layout.h"

#include "Tamsk/eqw/layout/eqw_metrics.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/measure_glyph_advance.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdint>
#include <new>

int EqwRunFontSize(const TEqwFormat &format)
{
    return format.useSystemSize ? SystemTextSize() : static_cast<int>((format.style >> 15) & 7);
}

namespace {

int RunAdvance(const TEqwFormat &format, char16_t ch)
{
    return GlyphAdvance(ch, EqwRunFontSize(format), format.style & (1u << 10), format.style & (1u << 11),
                        format.style & (1u << 18));
}

// The characters of run that fit in room pixels, at least one.
int FittingCount(const CEqw5NodeFormattedText *run, int room)
{
    int sum = 0, count = 0;
    for (; count < run->text.length; ++count) {
        sum += RunAdvance(run->format, run->text.chars[count]);
        if (sum > room)
            break;
    }
    // With a room of 50 and characters 6 wide, 8 fit (48) and the ninth (54) ends the loop. The
    // minimum of 1 keeps a split from leaving an empty run when even one character is too wide.
    return std::max(count, 1);
}

bool IsRun(const CEqw5Node *n) { return n->GetKind() == EqwKindFormattedText; }

// The width a run takes in the flow, its space-after included.
int SpaceAfter(const CEqw5Node *n)
{
    return IsRun(n) ? static_cast<const CEqw5NodeFormattedText *>(n)->spaceAfter : 0;
}

void MoveRest(CEqw5Node *from, CEqw5Node *line)
{
    // Moves from and its next siblings to the front of line, in order.
    CEqw5Node *anchor = nullptr;
    // Moving from replaces its sibling links, so its next run is read first.
    while (from) {
        CEqw5Node *following = from->next;
        if (anchor)
            from->InsertAfter(anchor);
        else
            CEqw5Node::Attach(from, line, 0);
        anchor = from;
        from = following;
    }
}

void Flow(CEqw5NodeParagraph *paragraph, int room, const TEqwTreeSettings &settings)
{
    // When the note can be edited or selected, a run wider than the room stays whole and sticks
    // out of its line.
    const bool keepWords = settings.editable || settings.selectionAllowed;
    for (CEqw5Node *line = paragraph->firstChild; line; line = line->next) {
        int sum = 0;
        for (CEqw5Node *run = line->firstChild; run; run = run->next) {
            // A line keeps its first run however wide, as sum is still 0; moving that one too
            // would push it from line to line without end.
            if (sum != 0 && sum + run->width > room) {
                CEqw5Node *nextLine = line->next;
                if (!nextLine) {
                    nextLine = new (std::nothrow) CEqw5NodeParagraphLine;
                    if (!nextLine)
                        return;
                    nextLine->InsertAfter(line);
                }
                MoveRest(run, nextLine);
                break;
            }
            sum += run->width;
            if (!IsRun(run))
                continue;
            auto *text = static_cast<CEqw5NodeFormattedText *>(run);
            if (run->width <= room || keepWords) {
                sum += text->spaceAfter;
                continue;
            }
            const int keep = FittingCount(text, room);
            if (keep >= text->text.length)
                continue;
            // The word's space after it goes with its last part, so that the
            // text keeps it.
            CEqw5NodeFormattedText *rest = NewEqwFormattedText(text->format, text->spaceAfter,
                                                               text->text.Text() + keep, text->text.length - keep);
            if (!rest)
                continue;
            // The loop meets rest next: its first character already overran the room, so it moves
            // to the next line and is cut again there if needed.
            rest->InsertAfter(text);
            text->text.Remove(keep, text->text.length - keep);
            text->spaceAfter = 0;
            const int before = text->width;
            EqwMeasureRun(text);
            EqwMeasureRun(rest);
            sum -= before - text->width;
        }
    }
}

} // namespace

void EqwMeasureRun(CEqw5NodeFormattedText *run)
{
    const TEqwFormat &f = run->format;
    const int size = EqwRunFontSize(f);
    delete[] run->advances;
    run->advances = nullptr;
    int sum = 0;
    if (run->text.length > 0)
        run->advances = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(run->text.length)];
    for (int i = 0; i < run->text.length; ++i) {
        const int a = RunAdvance(f, run->text.chars[i]);
        // Each advance is capped at 255 to fit its byte, while the width adds the full value. If
        // the array cannot be allocated, the width is still complete and advances stays null.
        if (run->advances)
            run->advances[i] = static_cast<std::uint8_t>(std::min(a, 255));
        sum += a;
    }
    run->width = sum;
    const int fh = GetFontHeight(size), fb = EqwTextBaseline(size);
    run->height = fh;
    run->baseline = fb;
    // With fh 10 and fb 8, script 1 gives baseline 13 and height 15, so the extra 5 pixels lie
    // above the text. Script 2 gives height 13 with baseline 8, so its extra 3 lie below.
    if (f.script == 1) {
        run->baseline = fb + fh / 2;
        run->height = fh + fh / 2;
    } else if (f.script == 2) {
        run->height = fh + fh / 3;
    }
    // A positive spaceAfter becomes the width of a space in this font, at least 1 so that the next
    // measuring still finds it positive.
    if (run->spaceAfter > 0)
        run->spaceAfter = std::max(1, RunAdvance(f, u' '));
}

void EqwMeasureParagraph(CEqw5NodeParagraph *paragraph, const TEqwTreeSettings &settings)
{
    const auto *document = paragraph->parent && paragraph->parent->GetKind() == EqwKindDocument
                               ? static_cast<const CEqw5NodeDocument *>(paragraph->parent)
                               : nullptr;
    const int wrap = document ? document->wrapWidth : 0;
    // A list level comes from a file or the clipboard as any number: the
    // indent is bounded far past any screen, so that it cannot overflow.
    constexpr std::int64_t kIndentBound = std::int64_t{1} << 20;
    const int indent =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{16} * paragraph->listLevel, -kIndentBound, kIndentBound));
    const int room = wrap - indent;
    CEqw5Node *first = paragraph->firstChild;
    // Undoes the former line breaks, so that a changed width or text flows from the start. The
    // emptied lines stay linked for Flow to fill again.
    if (first) {
        CEqw5Node *last = first->LastChild();
        for (CEqw5Node *line = first->next; line; line = line->next)
            while (CEqw5Node *moved = line->firstChild) {
                first->AppendAfter(moved, last);
            }
    }
    if (wrap != 0 && first)
        Flow(paragraph, room, settings);
    for (CEqw5Node *line = paragraph->firstChild; line;) {
        CEqw5Node *following = line->next;
        // The first line is kept even without runs, so an empty paragraph does not lose its line.
        if (!line->firstChild && line != paragraph->firstChild)
            EqwDestroy(line);
        line = following;
    }
    int y = 0, right = 0;
    for (CEqw5Node *line = paragraph->firstChild; line; line = line->next) {
        int top = 0, depth = 0;
        for (CEqw5Node *c = line->firstChild; c; c = c->next) {
            // Children share one baseline: with baselines 9 and 6 and heights 12 and 8, top is 9,
            // depth is 3 and the second child sits at y 3.
            top = std::max(top, c->baseline);
            depth = std::max(depth, c->height - c->baseline);
        }
        int x = 0;
        for (CEqw5Node *c = line->firstChild; c; c = c->next) {
            c->x = x;
            c->y = top - c->baseline;
            // The space after the last child is left out, so it does not shift centred or
            // right-aligned lines.
            x += c->width + (c->next ? SpaceAfter(c) : 0);
        }
        line->width = x;
        line->height = top + depth;
        line->baseline = top;
        if (wrap == 0)
            line->x = indent;
        else if (paragraph->alignment == 1)
            line->x = (room - x) / 2 + indent;
        else if (paragraph->alignment == 2)
            line->x = wrap - x;
        else
            line->x = indent;
        line->y = y;
        y += line->height;
        right = std::max(right, line->x + line->width);
    }
    paragraph->width = right;
    paragraph->height = y;
    paragraph->baseline = first ? first->baseline : 0;
}

void EqwMeasureDocument(CEqw5NodeDocument *document)
{
    int y = 0, width = 0;
    for (CEqw5Node *p = document->firstChild; p; p = p->next) {
        p->x = 0;
        p->y = y;
        y += p->height;
        width = std::max(width, p->width);
    }
    document->width = width;
    document->height = y;
    document->baseline = document->firstChild ? document->firstChild->baseline : 0;
}
