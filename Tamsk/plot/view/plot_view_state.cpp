// The saved view state of a plot view and its description text. The state
// is one block, its length first, so that a read can check all of it
// before anything changes: the first pass reads and checks (the modes'
// state functions stop after their checks), the second applies. The parts
// that other windows own (the table's, an open chooser's or form's) are
// length-prefixed blocks of their own: the first pass steps over them.
#include "Tamsk/plot/view/plot_view_state.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <vector>

namespace {

// A block of the state at most this long (the view state is a few
// hundred bytes; choosers and forms add a few kilobytes at most).
constexpr std::uint32_t kMaxBlock = 1u << 20;
// Two offsets at this limit still add up within 32 signed bits: twice 0x3FFFFFFF is 0x7FFFFFFE.
constexpr std::int32_t kOffsetLimit = 0x3FFFFFFF;
constexpr std::uint8_t kCaptionHidden = 0x1;
constexpr std::uint8_t kCaptionTraceInfo = 0x4;
// A caption byte with a bit outside this mask, such as 0x8, makes the read fail.
constexpr std::uint8_t kCaptionBits = 0x7;

bool FiniteDefined(const TBcdReal &v) { return v.kind == KindPositive || v.kind == KindNegative; }

// A read that fails part way can leave the axis half replaced, so a caller passes a copy and not a
// sketch's live axis.
bool TransferAxis(TStateSerializer &s, TPlotAxis &axis)
{
    std::uint16_t limit = axis.limit, flags = axis.flags;
    std::int32_t offset = axis.pixelOffset;
    const bool ok = TransferPlotReal(s, axis.scale) && TransferPlotReal(s, axis.origin) &&
                    TransferPlotReal(s, axis.range.min) && TransferPlotReal(s, axis.range.max) &&
                    s.TransferU16(limit) && s.TransferU16(flags) && s.TransferI32(offset);
    axis.limit = limit;
    axis.flags = flags;
    axis.pixelOffset = offset;
    return ok;
}

// An axis read back fits a sketch when its geometry is the sketch's own.
bool AxisFits(const TPlotAxis &read, const TPlotAxis &own)
{
    // Limit and flags must match exactly, while scale, origin, range and offset may differ as long
    // as they are usable. A zero scale is refused separately because its kind alone does not rule
    // it out.
    return read.limit == own.limit && read.flags == own.flags && FiniteDefined(read.scale) &&
           !realv::IsZero(read.scale) && FiniteDefined(read.origin) && FiniteDefined(read.range.min) &&
           FiniteDefined(read.range.max) && read.pixelOffset >= -kOffsetLimit && read.pixelOffset <= kOffsetLimit;
}

// A part that another window owns, as u32 length + bytes. Reading hands
// the bytes to the owner only when applying.
template <class TPart>
bool TransferPart(TStateSerializer &s, bool apply, TPart part)
{
    // The same callable serves measuring, writing and reading, so the length prefix comes from the
    // very code that produces the bytes.
    std::uint32_t length = 0;
    if (!s.IsReading()) {
        TStateSerializer measure = TStateSerializer::Measure();
        part(measure);
        length = measure.Size();
        if (!s.TransferU32(length))
            return false;
        // While measuring, only the count matters, so the length is added with no buffer behind
        // it.
        if (s.Mode() == TStateSerializer::kMeasure) {
            s.Transfer(length, nullptr);
            return true;
        }
        std::vector<std::uint8_t> bytes(length);
        TStateSerializer writer = TStateSerializer::Writer(bytes.data(), length);
        part(writer);
        return !writer.Failed() && s.Transfer(length, bytes.data());
    }
    // The length is checked before the vector is sized by it, so a damaged prefix cannot ask for a
    // huge allocation.
    if (!s.TransferU32(length) || length > s.Size() || length > kMaxBlock)
        return false;
    std::vector<std::uint8_t> bytes(length);
    if (!s.Transfer(length, bytes.data()))
        return false;
    // The owner reads from its own copy. However much of it the owner consumes, s already stands
    // just past the block and the next field stays aligned.
    if (apply) {
        TStateSerializer reader = TStateSerializer::Reader(bytes.data(), length);
        part(reader);
    }
    return true;
}

void AppendRange(TTextBuilder &text, const TRealRange &range) { text.AppendVector2(&range.min, &range.max); }

// The window is derived from the sketch's own axes, x range before y range, so the text shows what
// this sketch uses and not what the app's state holds.
void DescribeSketch(TTextBuilder &text, const Grapher::CSketch *sketch)
{
    const TPlotWindow w = sketch->axes.Window();
    text.AppendText(u"cart:");
    AppendRange(text, {w.xMin, w.xMax});
    AppendRange(text, {w.yMin, w.yMax});
    text.AppendText(u" curs:");
    const TPoint c = sketch->CursorPixel();
    text.AppendIntPair(c.x, c.y);
}

} // namespace

// A real takes 16 bytes: a zero spare of 2, type 1, kind 1, exponent 4 and mantissa 8. Reading
// works on locals, so r keeps its old value when the fields are cut short or refused.
bool TransferPlotReal(TStateSerializer &s, TBcdReal &r)
{
    std::uint16_t spare = 0;
    std::uint8_t type = r.type, kind = std::uint8_t(r.kind);
    std::int32_t exponent = r.exponent;
    std::uint64_t mantissa = r.mantissa;
    if (!(s.TransferU16(spare) && s.TransferU8(type) && s.TransferU8(kind) && s.TransferI32(exponent) &&
          s.TransferU64(mantissa)))
        return false;
    if (!s.IsReading())
        return true;
    TBcdReal v{};
    v.type = type;
    v.kind = std::int8_t(kind);
    v.exponent = exponent;
    v.mantissa = mantissa;
    // An undefined real is reset to the default value, so stray digits or an exponent stored with
    // it are dropped instead of being checked.
    if (v.kind == KindUndefined) {
        r = TBcdReal{};
        return true;
    }
    // Valid digits are not enough: a zero keeps exponent 0 and any other
    // value stays within the library's exponents (a zero with a large
    // exponent formats as that many digits).
    if (!IsValidReal(&v) || (v.mantissa == 0 ? v.exponent != 0
                                             : v.exponent > RealInternalMaxExponent ||
                                                   v.exponent < -RealInternalMaxExponent))
        return false;
    r = v;
    return true;
}

bool TransferPlotPixel(TStateSerializer &s, TPoint &p)
{
    std::int32_t x = p.x, y = p.y;
    if (!(s.TransferI32(x) && s.TransferI32(y)))
        return false;
    p = {x, y};
    return true;
}

// One bit for each part present. It is the first byte of the body, because the parts present
// decide which sections follow it. Only a CMsgCurtain counts as a curtain here.
std::uint8_t Grapher::StateSignature() const
{
    std::uint8_t signature = 0;
    if (dynamic_cast<const CMsgCurtain *>(curtain))
        signature |= ViewStateCurtain;
    if (primarySketch)
        signature |= ViewStatePrimary;
    if (secondarySketch)
        signature |= ViewStateSecondary;
    if (table)
        signature |= ViewStateTable;
    return signature;
}

bool Grapher::SignatureFits(std::uint8_t saved) const
{
    const std::uint8_t current = StateSignature();
    // The one mismatch allowed is a curtain that is up now but was not when saving, provided it
    // agrees to restoring and all other bits match. The reverse, saved with a curtain and now
    // without, falls through to the plain comparison and fails.
    if (!(saved & ViewStateCurtain) && (current & ViewStateCurtain)) {
        const auto *open = dynamic_cast<const CMsgCurtain *>(curtain);
        if (!open || !open->MayRestore())
            return false;
        return (saved | ViewStateCurtain) == current;
    }
    return saved == current;
}

bool Grapher::SaveLoadViewState(TStateSerializer &s)
{
    // Saving runs the body twice: once to measure it, since the length goes in front, and once to
    // write it. Both runs must see the same view, or the prefix would not match the bytes.
    if (!s.IsReading()) {
        std::uint32_t length = 0;
        TStateSerializer measure = TStateSerializer::Measure();
        TransferViewBody(measure, false);
        TransferOwnState(measure, false);
        length = measure.Size();
        if (!s.TransferU32(length))
            return false;
        return TransferViewBody(s, false) && TransferOwnState(s, false);
    }
    std::uint32_t length = 0;
    if (!s.TransferU32(length) || length > s.Size() || length > kMaxBlock)
        return false;
    // Taking the whole block out of s first lets both passes start at its first byte, and leaves s
    // after the block even when the content is refused.
    std::vector<std::uint8_t> body(length);
    if (!s.Transfer(length, body.data()))
        return false;
    {
        TStateSerializer check = TStateSerializer::Reader(body.data(), length);
        // Tells the modes' state functions to stop after their checks. It is cleared before the
        // result is looked at, so a refused state does not leave it set for the applying pass of a
        // later load.
        stateCheckOnly = true;
        const bool fits = TransferViewBody(check, false) && TransferOwnState(check, false);
        stateCheckOnly = false;
        if (!fits)
            return false;
    }
    TStateSerializer reader = TStateSerializer::Reader(body.data(), length);
    return TransferViewBody(reader, true) && TransferOwnState(reader, true);
}

// Runs for measuring, writing, checking and applying, so the field order is the same in all of
// them. Values travel through locals that start from the live view: a write sends them as they
// are, and a read changes the view only when apply is set. A condition that rejects saved data is
// therefore tied to reading, not to apply, so that the checking pass already catches it.
bool Grapher::TransferViewBody(TStateSerializer &s, bool apply)
{
    const bool reading = s.IsReading();
    std::uint8_t signature = StateSignature();
    if (!s.TransferU8(signature) || (reading && !SignatureFits(signature)))
        return false;

    // The cursor.
    TBcdReal x = cursorX, y = cursorY;
    std::uint8_t cursor = cursorFlags, phaseStep = cursorPhaseStep;
    if (!(TransferPlotReal(s, x) && TransferPlotReal(s, y) && s.TransferU8(cursor) && s.TransferU8(phaseStep)))
        return false;
    // The blink phase step may only be 0, 1 or 3; a saved 2 is refused.
    if (reading && (cursor > (CursorBlinks | CursorCrosshair) || (phaseStep != 0 && phaseStep != 1 && phaseStep != 3)))
        return false;

    // The sketches' axes and cursor pixels.
    TPlotAxes axes[2];
    TPoint pixel[2] = {};
    for (int slot = 0; slot < 2; ++slot) {
        CSketch *sketch = SketchOfSlot(this, slot);
        // An absent sketch takes no bytes. The signature check above ensures that the saved state
        // skipped the same slot.
        if (!sketch)
            continue;
        axes[slot] = sketch->axes;
        pixel[slot] = sketch->CursorPixel();
        if (!(TransferAxis(s, axes[slot].x) && TransferAxis(s, axes[slot].y) && TransferPlotPixel(s, pixel[slot])))
            return false;
        // Pixels count from 0, so with a width of 320 the last column accepted is 319.
        if (reading && (!AxisFits(axes[slot].x, sketch->axes.x) || !AxisFits(axes[slot].y, sketch->axes.y) ||
                        pixel[slot].x < 0 || pixel[slot].y < 0 || pixel[slot].x >= sketch->width ||
                        pixel[slot].y >= sketch->height))
            return false;
        // The window shown must pass the layout's checks, as after a scroll:
        // the primary sketch's becomes the app's, which the next start of
        // this layout checks again.
        if (reading && !IsValidPlotWindow(axes[slot].Window(), IsSplit()))
            return false;
    }
    if (apply) {
        cursorX = x;
        cursorY = y;
        cursorFlags = cursor;
        cursorPhaseStep = phaseStep;
        for (int slot = 0; slot < 2; ++slot)
            if (CSketch *sketch = SketchOfSlot(this, slot)) {
                // The cursor comes off before the axes change and is placed again from the
                // restored pixel. Whether it was showing is noted first, because removing it would
                // lose that.
                const bool shown = sketch->IsCursorShown();
                sketch->RemoveCursor(true);
                sketch->axes = axes[slot];
                sketch->SetCursorPixel(pixel[slot]);
                sketch->flags |= SketchRepaintPending | kFlagNeedsRepaint;
                sketch->PlaceCursor(pixel[slot], sketch->ChooseSprite());
                if (shown)
                    sketch->ShowCursor();
            }
        // Only the primary sketch's window goes to the app's state; the secondary's stays in its
        // own axes.
        if (primarySketch)
            WritePlotAppWindow(primarySketch->axes.Window());
    }

    // The table.
    if (table && !TransferPart(s, apply, [this](TStateSerializer &part) { table->SaveLoadState(part); }))
        return false;

    // The mode and its state.
    std::uint8_t modeIndex = std::uint8_t(ModeIndex());
    if (!s.TransferU8(modeIndex))
        return false;
    // Tracing comes in two modes, and the saved one must agree with whether this view has a table.
    // Every mode but the free cursor and the popup also needs at least one loaded curve.
    if (reading) {
        if (modeIndex >= PlotModeCount)
            return false;
        if ((modeIndex == PlotModeTrace && table) || (modeIndex == PlotModeTraceTable && !table))
            return false;
        if (modeIndex != PlotModeFreeCursor && modeIndex != PlotModePopup && curves.loaded == 0)
            return false;
    }
    const TPlotMode *record = PlotModeRecord(modeIndex);
    // The present mode is left and tracing switched before the saved mode's state function runs,
    // so that function meets the right kind of mode. Modes above PlotModeTraceTable skip this
    // step.
    if (apply && modeIndex <= PlotModeTraceTable) {
        const bool trace = modeIndex != PlotModeFreeCursor;
        if (mode)
            LeaveMode();
        if (trace != Trace())
            SetTraceMode(trace, false);
    }
    if (record && record->state && !record->state(this, s))
        return false;

    // The caption.
    std::uint8_t captionFlags = 0;
    // The byte is transferred even without a caption, as 0, so the layout does not depend on one.
    // A hidden caption with trace info gives 0x1 + 0x4 = 0x5.
    if (caption) {
        if (caption->flags & kFlagHidden)
            captionFlags |= kCaptionHidden;
        if (caption->traceInfo)
            captionFlags |= kCaptionTraceInfo;
    }
    if (!s.TransferU8(captionFlags) || (reading && (captionFlags & ~kCaptionBits)))
        return false;
    // Only a mode without a state function takes its caption from this byte; for the others it is
    // read and checked but not applied.
    if (apply && caption && !(record && record->state)) {
        caption->traceInfo = (captionFlags & kCaptionTraceInfo) != 0;
        if (captionFlags & kCaptionHidden)
            ShowAppMenu();
        else
            ShowCaption();
    }

    // An open chooser or form.
    std::uint8_t open = 0, placement = kCentredBoxMode;
    // One byte names either a chooser's command or a form's page, told apart by their separate
    // ranges, with 0 for neither. A placement outside 1 to kCentredBoxMode is saved as centred,
    // since a read would refuse it.
    if (const int command = OpenCommand()) {
        open = std::uint8_t(command);
        placement = std::uint8_t(m_placement >= 1 && m_placement <= kCentredBoxMode ? m_placement : kCentredBoxMode);
    } else if (const int page = OpenFormPage()) {
        open = std::uint8_t(page);
    }
    if (!s.TransferU8(open))
        return false;
    if (apply && open != 0) {
        // The picture comes back before a chooser or form opens over it
        // (they keep what lies under them).
        for (CSketch *sketch : {primarySketch, secondarySketch})
            if (sketch)
                sketch->FlushPending();
    }
    // The placement byte exists only for a chooser, so a form's block follows the open byte
    // directly.
    if (open >= 1 && open <= ViewStateLastCommand) {
        if (!s.TransferU8(placement) || (reading && (placement < 1 || placement > kCentredBoxMode)))
            return false;
        if (reading && !GetMenuCommand(open))
            return false;
        // The chooser is opened before its block is handed over, because its own SaveLoadState
        // takes the bytes. If the same command is already open, it is kept and just reloaded.
        if (apply && reading && OpenCommand() != open)
            RunMenuCommand(open, placement);
        return TransferPart(s, apply, [this](TStateSerializer &part) {
            if (OpenCommand())
                m_chooser->SaveLoadState(part);
        });
    }
    if (open >= ViewStateFirstForm && open <= ViewStateLastForm) {
        if (reading && !GetSetupForm(open))
            return false;
        if (apply && reading && OpenFormPage() != open)
            OpenSetupForm(open);
        // If no form is open at this point, the block is still consumed and its content ignored.
        return TransferPart(s, apply, [this](TStateSerializer &part) {
            if (m_form)
                m_form->SaveLoadState(part);
        });
    }
    // Both branches above return, so a value left here other than 0 belongs to neither range.
    if (reading && open != 0)
        return false;
    // Reached only when no chooser or form was saved as open, so focus goes to the primary sketch
    // without being taken from a window just opened.
    if (apply) {
        if (g_desktop && primarySketch)
            g_desktop->SetFocus(primarySketch);
        if (secondarySketch)
            secondarySketch->ReplaceCursor();
        MarkCaption();
    }
    return true;
}

// Builds one line of tagged sections, leaving out those whose part is absent. With both sketches,
// a table and three loaded curves it starts "++# #EQ:3 V:".
void Grapher::WriteStateText(TTextBuilder &text) const
{
    if (primarySketch)
        text.AppendText(u"+");
    if (secondarySketch)
        text.AppendText(u"+");
    if (table)
        text.AppendText(u"#");
    text.AppendText(u" #EQ:");
    text.AppendUnsigned(curves.loaded);
    text.AppendText(u" V:");
    AppendRange(text, GetXRange());
    // The current curve is written even when not tracing, but then in parentheses.
    text.AppendText(Trace() ? u" TR:" : u" TR:(");
    text.AppendSigned(GetCurrentCurve());
    if (!Trace())
        text.AppendText(u")");
    if (primarySketch) {
        text.AppendText(u" /PRI/ ");
        DescribeSketch(text, primarySketch);
    }
    if (secondarySketch) {
        text.AppendText(u" /SEC/ ");
        DescribeSketch(text, secondarySketch);
    }
    if (table) {
        text.AppendText(u" /TBL/ ");
        table->Describe(text);
    }
    // With no caption showing, the menu tag ends the text, so cursor coordinates appear only under
    // a visible caption.
    if (!caption || (caption->flags & kFlagHidden)) {
        text.AppendText(u" /MENUS/");
        return;
    }
    text.AppendText(u" /CAP/ ");
    // A rendered caption writes its own content into the builder; any other kind is described by
    // the cursor's coordinates.
    if (auto *rendered = dynamic_cast<CRenderedCaption *>(caption)) {
        rendered->Render(&text);
        return;
    }
    text.AppendText(u"X: ");
    text.AppendReal(&cursorX);
    text.AppendText(u" Y: ");
    text.AppendReal(&cursorY);
}
