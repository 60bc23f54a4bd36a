/*
 * Compares, reports and changes the look of text runs, with a mask naming the attributes that
 * count and a format giving their values. One comparison decides both whether a run must be split
 * and what a selection has in common, and one setter writes the masked attributes and leaves the
 * others alone. A stretch is restyled in a fixed order, between Begin and End of the edit context:
 * split the ends, set the runs, join equal neighbours.
 */
#include "Tamsk/eqw/notes/eqw_style.h"

#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/nodes/eqw_position.h"
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// Bits 15 to 17 of style, a value from 0 to 7: size 5 is stored as 0x28000.
constexpr std::uint32_t kStyleSizeBits = 7u << 15;

// The style bits the mask bits stand for.
struct TStyleBit {
    std::uint32_t mask;
    std::uint32_t bit;
};
// Only attributes of a single bit belong here. The size takes three bits and a flag of its own, so
// the comparison and the setter each treat it apart.
constexpr TStyleBit kStyleBits[] = {
    {EqwStateAlternate, 1u << 18}, {EqwStateBold, 1u << 10},   {EqwStateItalic, 1u << 11},
    {EqwStateUnderline, 1u << 12}, {EqwStateStrike, 1u << 14},
};

// Two sides that both follow the system are equal whatever colours they still hold: flags 1 and 1
// with 0x001F and 0xF800 do not differ.
bool ColourDiffers(std::uint8_t useA, std::uint8_t useB, std::uint16_t a, std::uint16_t b)
{
    return useA != useB || (!useA && a != b);
}

// A run lies in a line and the line in a paragraph; where the grandparent is of another kind the
// result is null.
CEqw5NodeParagraph *ParagraphOf(const CEqw5Node *run)
{
    CEqw5Node *p = run && run->parent ? run->parent->parent : nullptr;
    return p && p->GetKind() == EqwKindParagraph ? static_cast<CEqw5NodeParagraph *>(p) : nullptr;
}

// Looks no further back than the line before within the same parent, so a run that opens its
// paragraph has none before it and joining does not cross a paragraph break.
CEqw5NodeFormattedText *StyleRunBefore(CEqw5Node *run)
{
    if (run->prev)
        return EqwAsRun(run->prev);
    CEqw5Node *line = run->parent;
    if (line && line->prev)
        return EqwAsRun(line->prev->LastChild());
    return nullptr;
}

} // namespace

bool EqwStyleDiffers(const TEqwFormat &run, const TEqwFormat &format, std::uint32_t mask)
{
    if ((mask & EqwStateSize) &&
        (run.useSystemSize != format.useSystemSize ||
         (!run.useSystemSize && (run.style & kStyleSizeBits) != (format.style & kStyleSizeBits))))
        return true;
    for (const TStyleBit &b : kStyleBits)
        if ((mask & b.mask) && (run.style & b.bit) != (format.style & b.bit))
            return true;
    if ((mask & EqwStateTextColour) &&
        ColourDiffers(run.useSystemTextColour, format.useSystemTextColour, static_cast<std::uint16_t>(run.colours),
                      static_cast<std::uint16_t>(format.colours)))
        return true;
    if ((mask & EqwStateBackColour) &&
        ColourDiffers(run.useSystemBackground, format.useSystemBackground,
                      static_cast<std::uint16_t>(run.colours >> 16), static_cast<std::uint16_t>(format.colours >> 16)))
        return true;
    return (mask & EqwStateScript) && run.script != format.script;
}

void EqwApplyRunStyle(CEqw5NodeFormattedText *run, const TEqwFormat &format, std::uint32_t mask)
{
    if (!run || !(mask & EqwStateRunAttributes))
        return;
    TEqwFormat &f = run->format;
    if (mask & EqwStateSize) {
        // Only the flag is set: the run's own size bits stay, and the comparison disregards them
        // while the flag is on. The colours below work the same way.
        if (format.useSystemSize) {
            f.useSystemSize = 1;
        } else {
            f.style = (f.style & ~kStyleSizeBits) | (format.style & kStyleSizeBits);
            f.useSystemSize = 0;
        }
    }
    for (const TStyleBit &b : kStyleBits)
        if (mask & b.mask)
            f.style = (f.style & ~b.bit) | (format.style & b.bit);
    if (mask & EqwStateTextColour) {
        if (format.useSystemTextColour) {
            f.useSystemTextColour = 1;
        } else {
            // Text and background share one word, so the other half must be kept: 0x12345678 given
            // the text colour 0x001F becomes 0x1234001F.
            f.colours = (f.colours & 0xFFFF0000u) | (format.colours & 0xFFFFu);
            f.useSystemTextColour = 0;
        }
    }
    if (mask & EqwStateBackColour) {
        if (format.useSystemBackground) {
            f.useSystemBackground = 1;
        } else {
            f.colours = (f.colours & 0xFFFFu) | (format.colours & 0xFFFF0000u);
            f.useSystemBackground = 0;
        }
    }
    if (mask & EqwStateScript)
        f.script = format.script == 1 || format.script == 2 ? format.script : 0;
}

TEqwEditState EqwDescribeRunStyle(CEqw5NodeFormattedText *first, CEqw5NodeFormattedText *last)
{
    if (!first || !last)
        return EqwDefaultEditState();
    TEqwEditState state = EqwDefaultEditState();
    state.format = last->format;
    const CEqw5NodeParagraph *lastParagraph = ParagraphOf(last);
    if (lastParagraph) {
        state.listLevel = lastParagraph->listLevel;
        state.paragraphAlignment = lastParagraph->alignment;
    }
    state.mask = EqwStateStyleAttributes;
    static constexpr std::uint32_t kAttributes[] = {EqwStateSize,      EqwStateAlternate, EqwStateBold,
                                                    EqwStateItalic,    EqwStateUnderline, EqwStateStrike,
                                                    EqwStateTextColour, EqwStateBackColour, EqwStateScript};
    // The last run is the yardstick, and a bit once cleared stays cleared: with runs bold, plain,
    // bold the state's format is bold but the bold bit leaves the mask.
    for (CEqw5Node *n = first; n && n != last; n = EqwNextInNote(n))
        if (const CEqw5NodeFormattedText *run = EqwAsRun(n))
            for (std::uint32_t attribute : kAttributes)
                if (EqwStyleDiffers(run->format, last->format, attribute))
                    state.mask &= ~attribute;
    for (CEqw5NodeParagraph *p = ParagraphOf(first); p && p != lastParagraph;
         p = p->next && p->next->GetKind() == EqwKindParagraph ? static_cast<CEqw5NodeParagraph *>(p->next)
                                                               : nullptr) {
        if (lastParagraph && p->listLevel != lastParagraph->listLevel)
            state.mask &= ~EqwStateListLevel;
        if (lastParagraph && p->alignment != lastParagraph->alignment)
            state.mask &= ~EqwStateParagraphAlignment;
    }
    return state;
}

void EqwApplyStyleToRuns(const TEqwPosition &startAt, const TEqwPosition &endAt, const TEqwFormat &format,
                         std::uint32_t mask, TEqwEditContext &c)
{
    CEqw5NodeFormattedText *first = EqwAsRun(startAt.node), *last = EqwAsRun(endAt.node);
    if (!first || !last)
        return;
    const int s = startAt.offset, e = endAt.offset;
    c.Begin();
    // The end is split before the start because both offsets may lie in one run. With "abcdef", 2
    // and 4, this leaves "abcd" and "ef", then the start split leaves "ab" and "cd"; the other way
    // round, 4 would no longer count from the run's first unit.
    if (e < last->text.length && EqwStyleDiffers(last->format, format, mask)) {
        CEqw5NodeFormattedText *rest =
            NewEqwFormattedText(last->format, last->spaceAfter, last->text.Text() + e, last->text.length - e);
        if (rest) {
            rest->InsertAfter(last);
            last->text.Remove(e, last->text.length - e);
            // The rest now ends the old run, so it has taken over the space after it.
            last->spaceAfter = 0;
            c.TextChanged(last, static_cast<std::uint32_t>(e), true, -e, rest);
        }
    }
    if (s > 0 && EqwStyleDiffers(first->format, format, mask)) {
        // The new run goes in front and first keeps the styled part, so first and last still bound
        // the stretch for the walk below. The copy is made whole and trimmed later, so at the
        // first TextChanged an offset means the same place in both runs.
        CEqw5NodeFormattedText *before = NewEqwFormattedText(first->format, 0, first->text.Text(), first->text.length);
        if (before) {
            before->InsertBefore(first);
            c.TextChanged(first, 0, false, 0, before);
            first->text.Remove(0, s);
            before->text.Remove(s, before->text.length - s);
            // The shift is -s because first lost its front: unit 5 of the old text is unit 3 of
            // first when s is 2.
            c.TextChanged(before, static_cast<std::uint32_t>(s), false, -s, first);
        }
    }
    // The restyled runs, counted for the merge below.
    int count = 0;
    for (CEqw5Node *n = first; n; n = EqwNextInNote(n)) {
        // A node that is no run arrives as null, which EqwApplyRunStyle ignores; it is still
        // counted, since the merge walk steps over it too.
        EqwApplyRunStyle(EqwAsRun(n), format, mask);
        ++count;
        if (n == last)
            break;
    }
    // Runs that now share a format join: a run absorbs its equal
    // neighbours and stays itself, so the walk goes on from it.
    CEqw5Node *n = StyleRunBefore(first);
    if (!n)
        n = first;
    // Two more than the restyled nodes, for the neighbour on either side: three restyled runs give
    // at most five steps.
    for (int i = 0; n && i < count + 2; ++i) {
        if (CEqw5NodeFormattedText *run = EqwAsRun(n))
            run->UpdateAfterEdit(c);
        n = EqwNextInNote(n);
    }
    c.End();
}

// The text colour is the low half of colours and the background the high half: 0xFFFF001F holds
// 0x001F and 0xFFFF.
std::uint16_t EqwEffectiveTextColour(const TEqwFormat &format)
{
    return format.useSystemTextColour ? ThemeColour(kThemeText) : static_cast<std::uint16_t>(format.colours & 0xFFFF);
}

std::uint16_t EqwEffectiveBackColour(const TEqwFormat &format)
{
    return format.useSystemBackground ? ThemeColour(kThemeBackground)
                                      : static_cast<std::uint16_t>(format.colours >> 16);
}

const char16_t *EqwBulletGlyph(int level)
{
    switch (level) {
    case 0: return u"\u2717";
    case 1: return u"\u25CF";
    case 2: return u"\u25CB";
    case 3: return u"\u25B7";
    default: return nullptr;
    }
}
