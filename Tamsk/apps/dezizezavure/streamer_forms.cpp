/*
 * Runs four modal number forms through one pair of callbacks: FormEvent fills, checks and applies
 * the fields, and CloseForm acts on the answer. Both tell the forms apart by the kind kept in the
 * page's user data. Experiment writes each change into the app's stored state and arms the engine
 * from there when accepted. Export Sampling changes the engine with each edit, so its Cancel has
 * to put the opening values back. Jump and Event read their single field only on acceptance. Open
 * closes the previous form before it creates the next, and g_form holds the current one.
 */
#include "Tamsk/apps/dezizezavure/streamer_forms.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/apps/dezizezavure/streamer_state.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/apps/dezizezavure/streamer_views_texts.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace {

namespace txt = streamer_text;

constexpr int kEditX = 94, kEditWidth = 219, kFirstRow = 46, kRowPitch = 22;
constexpr int kMarginColumns = 20, kCursorColumns = 40;

// Passed through the page as its user data and cast back in FormEvent and CloseForm, hence the
// fixed 32-bit type.
enum TFormKind : std::uint32_t { KindExperiment, KindSampling, KindJump, KindEvent };

// Null when no form is open. CloseForm and StreamerCloseForm both reset it, so that a form that
// has ended is not deleted again.
Cdialog *g_form = nullptr;
// The Export Sampling form's opening values, applied again by Cancel and
// Clear.
struct TSamplingOpening {
    std::uint32_t points = 0, left = 0, right = 0;
} g_opening;

TStreamerApp *Engine() { return g_streamerApp; }

// Rows count from 0 and lie 22 pixels apart: row 2 gets y = 46 + 22 * 2 = 90.
TDialogEdit Edit(int row, std::uint32_t label, std::uint32_t prompt)
{
    TDialogEdit e;
    e.x = kEditX;
    e.y = kFirstRow + kRowPitch * row;
    e.width = kEditWidth;
    e.flags = dialog_edit::kNumeric;
    e.label.text = txt::Text(label);
    e.helpText = txt::Text(prompt);
    return e;
}

TBcdReal Real(std::int64_t n)
{
    TBcdReal r{};
    Int64ToReal(n, &r);
    return r;
}

TBcdReal SecondsOf(const TStreamerApp &app, std::uint32_t sample)
{
    TBcdReal t{};
    app.SampleTime(sample, &t);
    return t;
}

// The way back from SecondsOf. A negative time counts as 0 ms, and a sample number beyond 32 bits
// is held at 0xFFFFFFFF instead of wrapping; callers still have to limit the result to the samples
// held.
std::uint32_t SampleOfSeconds(const TStreamerApp &app, const TBcdReal &seconds)
{
    const std::int64_t ms = std::max<std::int64_t>(0, TStreamerApp::SecondsToMs(&seconds));
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(app.SamplesForMs(std::uint64_t(ms)), 0xFFFFFFFFu));
}

// ---- Experiment ----

void LoadExperiment(Cdialog *form)
{
    const std::uint8_t *block = streamer::StateOf(StreamerCurrentApp());
    if (!block)
        return;
    form->SetFieldValue(0, streamer::StateReal(block, streamer::OffsetExperimentLength));
    form->SetFieldValue(1, streamer::StateReal(block, streamer::OffsetExperimentSamples));
}

// Runs later from the system's pending actions, so it tests again that the system and a current
// app exist.
void ShowPlot(void *)
{
    if (g_system && StreamerCurrentApp())
        g_system->ShowAppView(1, nullptr);
}

// ---- Export Sampling ----

void ApplySamplingStart(TStreamerApp &app, std::uint32_t sample)
{
    // A mark may equal the held count, unlike the Jump form's position, which stops at held - 1.
    app.leftMark = std::min(sample, StreamerHeld(app));
    // The window fits the marked range with a margin of 20 columns.
    const std::uint32_t lo = std::min(app.leftMark, app.rightMark), hi = std::max(app.leftMark, app.rightMark);
    // The marks may stand in either order, so lo and hi are used from here on. With lo = 100, hi =
    // 300 and a margin of 10 samples, the window becomes 200 + 20 = 220 samples and the scroll
    // starts at the column of sample 90. The margin is converted before SetWindow, the cursor's
    // distance after it.
    const std::uint32_t margin = StreamerSampleOfColumn(app, kMarginColumns);
    app.SetWindow(hi - lo + 2 * margin);
    app.scroll = StreamerColumnOfSample(app, lo > margin ? lo - margin : 0);
    const std::uint32_t before = StreamerSampleOfColumn(app, kCursorColumns);
    // The cursor goes 40 columns before the end of the range, or to sample 0 when the range ends
    // sooner than that.
    app.cursor = hi > before ? hi - before : 0;
}

void ApplyOpening(TStreamerApp &app)
{
    app.leftMark = g_opening.left;
    app.rightMark = g_opening.right;
    StreamerSetExportSamples(app, g_opening.points);
}

void LoadSampling(Cdialog *form)
{
    const TStreamerApp *app = Engine();
    if (!app)
        return;
    std::uint32_t left = 0, right = 0;
    // The fields show the engine's own bounds, not the typed text, so a time that was limited to
    // the held samples appears as its limited value.
    StreamerExportBounds(*app, &left, &right);
    form->SetFieldValue(0, Real(app->exportSamples));
    form->SetFieldValue(1, SecondsOf(*app, left));
    form->SetFieldValue(2, SecondsOf(*app, right));
}

// ---- the shared event hook ----

int FormEvent(Cdialog *form, int code, void *value, int field)
{
    const auto kind = static_cast<TFormKind>(form->page->userData);
    TStreamerApp *app = Engine();
    // Field numbers start at 0x200, so 0x201 is index 1, the second edit of the page.
    const int index = field - 0x200;
    switch (code) {
    case kDialogInit:
        if (kind == KindExperiment)
            LoadExperiment(form);
        else if (kind == KindSampling)
            LoadSampling(form);
        else if (kind == KindJump && app)
            form->SetFieldValue(0, SecondsOf(*app, StreamerActivePosition(*app)));
        else if (kind == KindEvent)
            form->SetFieldValue(0, StreamerNextEntry(StreamerCurrentApp()));
        return 1;
    case kDialogCheckValue: {
        if (!value)
            return 1;
        const auto &v = *static_cast<const TBcdReal *>(value);
        const bool samples = (kind == KindExperiment && index == 1) || (kind == KindSampling && index == 0);
        const bool length = kind == KindExperiment && index == 0;
        // Only sample counts and the experiment length are checked here; times and the event entry
        // pass. Returning 0 refuses the value, with the message left in pendingMessage.
        if ((samples && !StreamerSamplesValid(v)) || (length && !StreamerLengthValid(v))) {
            form->pendingMessage = txt::InvalidInput;
            return 0;
        }
        return 1;
    }
    case kDialogChanged: {
        if (!value || index < 0)
            return 0;
        const auto &v = *static_cast<const TBcdReal *>(value);
        if (kind == KindExperiment) {
            // Index 0 is the length and index 1 the samples, in the order of ExperimentPage's
            // edits.
            if (std::uint8_t *block = streamer::StateForWrite(StreamerCurrentApp()))
                streamer::SetStateReal(block, index ? streamer::OffsetExperimentSamples : streamer::OffsetExperimentLength,
                                       v);
            return 1;
        }
        if (kind == KindSampling && app) {
            // The cast to unsigned relies on the samples check above, which admits 10 to 999 only.
            if (index == 0)
                StreamerSetExportSamples(*app, static_cast<std::uint32_t>(RealToInt32(&v)));
            else if (index == 1)
                ApplySamplingStart(*app, SampleOfSeconds(*app, v));
            else
                app->rightMark = std::min(SampleOfSeconds(*app, v), StreamerHeld(*app));
            // All three fields are loaded again, since one edit can change what the others should
            // show.
            LoadSampling(form);
            return 1;
        }
        return 0;
    }
    case kDialogReset:
        // Experiment returns to the values of the default state block, Export Sampling to those
        // the form was opened with.
        if (kind == KindExperiment) {
            if (std::uint8_t *block = streamer::StateForWrite(StreamerCurrentApp())) {
                for (std::size_t offset : {streamer::OffsetExperimentLength, streamer::OffsetExperimentSamples})
                    streamer::SetStateReal(block, offset, streamer::StateReal(streamer::DefaultStateBlock(), offset));
            }
            LoadExperiment(form);
        } else if (kind == KindSampling && app) {
            ApplyOpening(*app);
            LoadSampling(form);
        }
        return 1;
    default:
        return 0;
    }
}

bool CloseForm(Cdialog *form, bool accepted)
{
    const auto kind = static_cast<TFormKind>(form->page->userData);
    TStreamerApp *app = Engine();
    CApp *self = StreamerCurrentApp();
    // Cleared on every path, before any early return, because the form is on its way out whatever
    // the answer was.
    g_form = nullptr;
    if (!app)
        return true;
    switch (kind) {
    case KindExperiment:
        if (accepted) {
            // The values come from the stored state, not the fields: kDialogChanged has already
            // written them there. The length is limited to 0 to 0x7FFFFFFF ms and a negative
            // sample count becomes 0. Flag and count are set before the engine is armed.
            if (const std::uint8_t *block = streamer::StateOf(self)) {
                const TBcdReal length = streamer::StateReal(block, streamer::OffsetExperimentLength);
                const TBcdReal samples = streamer::StateReal(block, streamer::OffsetExperimentSamples);
                app->experimentFlag = 1;
                app->experimentSamples = static_cast<std::uint32_t>(std::max(0, RealToInt32(&samples)));
                app->ArmExperiment(static_cast<std::uint32_t>(
                    std::clamp<std::int64_t>(TStreamerApp::SecondsToMs(&length), 0, 0x7FFFFFFF)));
            }
        }
        // The Plot view follows once the form is gone.
        if (g_system)
            g_system->AddPendingAction(nullptr, ShowPlot, nullptr);
        // The Plot view is queued on Cancel too; only the arming depends on acceptance.
        return true;
    case KindSampling:
        if (!accepted)
            ApplyOpening(*app);
        return true;
    case KindJump:
        if (accepted) {
            const TBcdReal t = form->GetFieldReal(0);
            // The position must lie inside both the buffer and the recorded part. With capacity
            // 1000 and 500 samples held, a time at sample 800 lands on 499; with nothing held it
            // lands on 0.
            const std::uint32_t last = app->capacity ? app->capacity - 1 : 0;
            const std::uint32_t held = StreamerHeld(*app);
            StreamerSetActivePosition(*app, std::min({SampleOfSeconds(*app, t), last, held ? held - 1 : 0}));
        }
        return true;
    case KindEvent:
        if (accepted)
            StreamerAppendRow(self, *app, form->GetFieldReal(0));
        return true;
    }
    return true;
}

// A template because the page takes a plain function for its title: each text id gets a function
// of its own.
template <std::uint32_t TitleId>
const char16_t *Title(Cdialog *, std::uint32_t, char16_t *, int)
{
    return txt::Text(TitleId);
}

// The second argument of Title carries the kind that the callbacks read back from userData, so
// each page must be built with its own kind.
template <std::uint32_t TitleId, TFormKind Kind, std::size_t N>
TDialogPage Page(const TDialogEdit (&edits)[N])
{
    return DialogPage(dialog_page::kModal, kDialogEdit)
        .Edits(edits)
        .Event(FormEvent)
        .Closes(CloseForm)
        .Title(Title<TitleId>, Kind);
}

const TDialogPage &ExperimentPage()
{
    // Edits and page are static so that they outlive every form opened from them. The order of the
    // edits fixes the indices used in FormEvent and CloseForm.
    static const TDialogEdit edits[] = {Edit(0, txt::Length, txt::LengthPrompt),
                                        Edit(1, txt::Samples, txt::SamplesPrompt)};
    static const TDialogPage page = Page<txt::Experiment, KindExperiment>(edits);
    return page;
}

const TDialogPage &SamplingPage()
{
    static const TDialogEdit edits[] = {Edit(0, txt::Samples, txt::SamplesPrompt),
                                        Edit(1, txt::PeriodStart, txt::PeriodStartPrompt),
                                        Edit(2, txt::PeriodEnd, txt::PeriodEndPrompt)};
    static const TDialogPage page = Page<txt::ExportSampling, KindSampling>(edits);
    return page;
}

const TDialogPage &JumpPage()
{
    static const TDialogEdit edits[] = {Edit(0, txt::Time, txt::TimePrompt)};
    static const TDialogPage page = Page<txt::JumpTo, KindJump>(edits);
    return page;
}

const TDialogPage &EventPage()
{
    static const TDialogEdit edits[] = {Edit(0, txt::Entry, txt::EntryPrompt)};
    static const TDialogPage page = Page<txt::EventForm, KindEvent>(edits);
    return page;
}

void Open(const TDialogPage &page)
{
    if (!g_desktop)
        return;
    StreamerCloseForm();
    g_form = OpenDialog(&page, 0);
    if (g_form)
        g_desktop->SetFocus(g_form);
}

} // namespace

bool StreamerLengthValid(const TBcdReal &seconds)
{
    return seconds.kind == 1 && !IsRealZero(&seconds);
}

bool StreamerSamplesValid(const TBcdReal &samples)
{
    // Fractions are refused before the conversion, so 12.5 is not cut to 12. Of the whole numbers,
    // 9 and 1000 fail while 10 and 999 pass.
    if (samples.kind != 1 || !IsIntegerReal(&samples))
        return false;
    const std::int32_t n = RealToInt32(&samples);
    return n >= 10 && n < 1000;
}

void StreamerOpenExperimentForm(TStreamerApp &) { Open(ExperimentPage()); }

void StreamerOpenSamplingForm(TStreamerApp &app)
{
    // Taken before the form opens, because the first edit already changes the marks in the engine.
    g_opening = {app.exportSamples, app.leftMark, app.rightMark};
    Open(SamplingPage());
}

void StreamerOpenJumpForm(TStreamerApp &) { Open(JumpPage()); }
void StreamerOpenEventForm(TStreamerApp &) { Open(EventPage()); }

void StreamerCloseForm()
{
    // The pointer is cleared before the delete, so nothing reached from the destructor finds a
    // form that is half gone. Deleting null does nothing.
    Cdialog *form = g_form;
    g_form = nullptr;
    delete form;
}

Cdialog *StreamerOpenForm() { return g_form; }
