/*
 * Lets the user pick one or two data columns in a dialog, shows their mean, deviation and count,
 * and on acceptance copies these into the inference inputs. OpenImportForm gathers the sources and
 * opens one of four prebuilt pages; each changed choice passes through ImportEvent to Recompute,
 * which refills the scratch that the label callbacks read. Accepting or cancelling ends in
 * ImportClosed, which hands over the scratch and then empties it. The sources, scratch, form
 * pointer and type are shared by the whole file, because the list and label callbacks receive no
 * context of their own.
 */
#include "Tamsk/apps/inference/inference_import_form.h"

#include "Tamsk/apps/inference/inference_forms.h"
#include "Tamsk/apps/inference/inference_numeric_view.h"
#include "Tamsk/apps/inference/inference_state.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/windows/desktop.h"

#include <array>
#include <string>

namespace inference {

namespace {

constexpr std::uint32_t kImportStringTitle = 398;
constexpr std::uint32_t kStringApp = 1124, kStringAppPrompt = 1125, kStringColumn = 399, kStringColumnPrompt = 400;
constexpr std::uint32_t kLabelMean = 144, kLabelMean1 = 146, kLabelMean2 = 148, kLabelN = 150, kLabelN1 = 152,
                        kLabelN2 = 154, kLabelS = 331, kLabelS1 = 327, kLabelS2 = 329;

// The position in this vector is also the choice index of the App fields, so the order must not
// change while a form is open.
std::vector<TImportSource> g_sources;
// Three reals per sample, in the order mean, deviation, count: sample 0 uses 0 to 2 and sample 1
// uses 3 to 5.
TBcdReal g_scratch[ImportScratchReals] = {};
Cdialog *g_import = nullptr;
// Keeps its value after the form closes; it has a meaning only while g_import is set or a form is
// being opened.
int g_type = 0;

bool TwoSamples(int type) { return type == TypeZ2Means || type == TypeT2Means; }
bool TKind(int type) { return type == TypeT1Mean || type == TypeT2Means; }

// The choose fields: App then Column for each sample.
int AppField(int sample) { return 2 * sample; }
// Sample 1 has App field 2 and Column field 3, so index / 2 gives the sample and index ^ 1 the
// partner field in the same row.
int ColumnField(int sample) { return 2 * sample + 1; }

// Reads 0, the first entry, as long as g_import is not set; an init event that arrives before
// OpenDialog has returned therefore summarises the first column of the first source.
int Choice(int field)
{
    return g_import && g_import->state ? static_cast<int>(g_import->state->choices[field]) : 0;
}

// The pointer goes into g_sources and is good until that vector is cleared or refilled. An index
// outside the sources gives null, which the callers treat as a sample without columns.
const TImportSource *SourceOf(int sample)
{
    const int i = Choice(AppField(sample));
    return i >= 0 && i < static_cast<int>(g_sources.size()) ? &g_sources[static_cast<std::size_t>(i)] : nullptr;
}

// The App lists: one entry per source, by the app's name.
const char16_t *AppName(CChoose2 *, int index)
{
    if (index < 0 || index >= static_cast<int>(g_sources.size()) || !g_system)
        return u"";
    const int app = g_sources[static_cast<std::size_t>(index)].appIndex;
    // The stored app index is checked against the present app table, and an empty slot gives an
    // empty name instead of a call through null.
    if (app < 0 || static_cast<std::uint32_t>(app) >= g_system->settings.appCount || !g_system->apps[app])
        return u"";
    return g_system->apps[app]->GetName();
}

// The Column lists of the two samples: "D1".."D0" or "C1".."C0".
template <int Sample>
const char16_t *ColumnName(CChoose2 *, int index)
{
    // Each template instance has its own buffer, so the names of the two samples don't overwrite
    // each other. The next call for the same sample does overwrite it. The size is two characters
    // and the closing zero.
    static char16_t name[3];
    name[0] = 0;
    const TImportSource *source = SourceOf(Sample);
    if (source && index >= 0 && index < source->columnCount)
        ImportColumnName(*source, source->columns[index], name);
    return name;
}

// One entry serves all indexes of a list, since the text callback gets the index itself.
template <TChooseTextFn Text>
const TChooseItem *Entry(CChoose2 *, int)
{
    static const TChooseItem entry = [] {
        TChooseItem e;
        e.InitCallbackTextItem();
        e.sub.text = Text;
        return e;
    }();
    return &entry;
}

// The item is static because the pages keep its address. The count comes from a callback, so a
// page built once still follows the sources found at each opening.
template <TChooseTextFn Text, int (*Count)()>
const TChooseItem &List()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.InitStaticList();
        l.getter.item = Entry<Text>;
        l.count = 0;
        l.countGetter = [](CChoose2 *, const TChooseItem *) { return Count(); };
        return l;
    }();
    return list;
}

int SourceCount() { return static_cast<int>(g_sources.size()); }
template <int Sample>
int ColumnCountOf()
{
    const TImportSource *source = SourceOf(Sample);
    return source ? source->columnCount : 0;
}

// The display of the imported mean, deviation and count: "label: value".
const char16_t *ScratchText(int scratchIndex, std::uint32_t labelId)
{
    // One string per scratch value keeps the pointers of several labels valid at the same time; a
    // pointer lasts until the same value is asked for again.
    static std::array<std::u16string, ImportScratchReals> texts;
    std::u16string &text = texts[static_cast<std::size_t>(scratchIndex)];
    text = UiString(labelId);
    text += u": ";
    char16_t number[FormatRealBufferSize] = {};
    CVexaPrintData print;
    int format = 0, digits = 0;
    CurrentNumberFormat(&format, &digits);
    print.SetFormat(format);
    print.SetDigits(digits);
    FormatReal(&g_scratch[scratchIndex], number, &print);
    text += number;
    return text.c_str();
}

// The summary of the chosen column of one sample into the scratch.
void Recompute(int sample)
{
    const TImportSource *source = SourceOf(sample);
    const int column = Choice(ColumnField(sample));
    TBcdReal *out = g_scratch + 3 * sample;
    // All three values become zero if the summary fails, so a half-filled result can't be shown or
    // applied.
    if (!source || column < 0 || column >= source->columnCount ||
        !ImportColumnSummary(*source, source->columns[column], &out[0], &out[1], &out[2])) {
        out[0] = out[1] = out[2] = RealZero;
    }
    if (g_import)
        g_import->flags |= kFlagNeedsRepaint;
}

// Up and Down switch between the App and Column fields (one sample) or
// between the samples' rows; Left and Right between App and Column in a row.
bool MoveBetweenFields(Cdialog *form, const TEvent *event, int samples)
{
    if (!form || !form->state || !event || form->state->currentKind != kDialogChoose)
        return false;
    const std::uint32_t index = form->state->currentIndex;
    std::uint32_t next = index;
    switch (event->KeyCode()) {
    case kKeyUp:
    case kKeyDown:
        // Flipping one bit serves both directions, as there are just two rows: with one sample 0
        // and 1 swap, with two samples 0 swaps with 2 and 1 with 3.
        next = samples == 1 ? index ^ 1u : index ^ 2u;
        break;
    case kKeyLeft:
    case kKeyRight:
        if (samples == 1)
            return false;
        next = index ^ 1u;
        break;
    default:
        return false;
    }
    if (next >= form->page->chooseCount)
        return false;
    form->SetCurrentField(kDialogChoose, next);
    form->flags |= kFlagNeedsRepaint;
    return true;
}

int ImportEvent(Cdialog *form, int code, void *value, int field)
{
    const int samples = TwoSamples(g_type) ? 2 : 1;
    switch (code) {
    case kDialogInit:
        for (int s = 0; s < samples; ++s)
            Recompute(s);
        return 1;
    case kDialogChanged: {
        // The field number carries the field kind above its low eight bits and the index in them.
        if (!form || !form->state || (field >> 8) != kDialogChoose)
            return 0;
        const int index = field & 0xFF;
        const int sample = index / 2;
        if (sample >= samples)
            return 0;
        // The pointer argument carries the new choice as an integer. It must be stored before
        // Recompute, which reads the choices back from the form's state.
        form->state->choices[index] = static_cast<std::uint32_t>(reinterpret_cast<std::intptr_t>(value));
        // A new app starts at its first column, because the old column index may lie beyond the
        // new source's columns.
        if (index == AppField(sample))
            form->state->choices[ColumnField(sample)] = 0;
        Recompute(sample);
        return 1;
    }
    case kDialogKey:
        return MoveBetweenFields(form, static_cast<const TEvent *>(value), samples) ? 1 : 0;
    default:
        return 0;
    }
}

// Does not delete the form: CloseImportForm does that itself after calling here. The scratch must
// be applied before the loop below zeroes it.
bool ImportClosed(Cdialog *, bool accepted)
{
    if (TInferAppData *data = CurrentDataForWrite()) {
        if (accepted)
            ApplyImport(*data, g_type, g_scratch);
        // Also done on cancel, so the next Calc computes again.
        data->SetResultsValid(false);
        if (Cdialog *form = CurrentInputForm())
            LoadFormFields(form, *data);
    }
    g_import = nullptr;
    g_sources.clear();
    for (TBcdReal &r : g_scratch)
        r = RealZero;
    return true;
}

// Labels: the display texts of each sample.
struct TLabelSpec {
    int y;
    // Index into g_scratch, 0 to 5.
    int scratch;
    std::uint32_t labelId;
};

template <int Index>
const char16_t *LabelText(const TDialogText *, Cdialog *, int);

// The page points into the storage of labels and chooses. Moving the struct keeps those pointers
// good, but the vectors must not grow once the page is built.
struct TImportPage {
    std::vector<TDialogLabel> labels;
    std::vector<TDialogChoose> chooses;
    std::vector<TLabelSpec> specs;
    TDialogPage page{};
};

std::array<TImportPage, 4> &Pages();

const char16_t *LabelTextAt(int type, int index)
{
    // Bit 0 stands for two samples and bit 1 for a T type, the order in which Pages builds them:
    // TypeT2Means gives 1 + 2 = 3.
    const int page = (TwoSamples(type) ? 1 : 0) + (TKind(type) ? 2 : 0);
    const TLabelSpec &spec = Pages()[static_cast<std::size_t>(page)].specs[static_cast<std::size_t>(index)];
    return ScratchText(spec.scratch, spec.labelId);
}

// The label index equals the spec index because the labels are made in one pass over the specs.
const char16_t *LabelCallback(const TDialogText *, Cdialog *, int index) { return LabelTextAt(g_type, index); }

TDialogChoose Choose(int x, int y, int width, const TChooseItem &list, std::uint32_t label, std::uint32_t prompt)
{
    TDialogChoose c;
    c.x = x;
    c.y = y;
    c.width = width;
    c.list = &list;
    c.helpId = prompt;
    c.label.stringId = label;
    return c;
}

// Pages: one sample Z, two samples Z, one sample T, two samples T.
std::array<TImportPage, 4> &Pages()
{
    static std::array<TImportPage, 4> pages = [] {
        std::array<TImportPage, 4> out;
        for (int p = 0; p < 4; ++p) {
            TImportPage &ip = out[static_cast<std::size_t>(p)];
            const bool two = p & 1, t = p & 2;
            if (!two) {
                ip.specs.push_back({24, 0, kLabelMean});
                if (t)
                    ip.specs.push_back({46, 1, kLabelS});
                // Without the deviation line the count moves up from 68 to 46, but it still reads
                // scratch value 2.
                ip.specs.push_back({t ? 68 : 46, 2, kLabelN});
                ip.chooses.push_back(Choose(94, 112, 219, List<AppName, SourceCount>(), kStringApp, kStringAppPrompt));
                ip.chooses.push_back(Choose(94, 134, 219, List<ColumnName<0>, ColumnCountOf<0>>(), kStringColumn,
                                            kStringColumnPrompt));
            } else {
                ip.specs.push_back({46, 0, kLabelMean1});
                if (t)
                    ip.specs.push_back({68, 1, kLabelS1});
                ip.specs.push_back({t ? 90 : 68, 2, kLabelN1});
                ip.specs.push_back({134, 3, kLabelMean2});
                if (t)
                    ip.specs.push_back({156, 4, kLabelS2});
                ip.specs.push_back({t ? 178 : 156, 5, kLabelN2});
                ip.chooses.push_back(Choose(47, 24, 203, List<AppName, SourceCount>(), kStringApp, kStringAppPrompt));
                ip.chooses.push_back(Choose(266, 24, 47, List<ColumnName<0>, ColumnCountOf<0>>(), 0,
                                            kStringColumnPrompt));
                ip.chooses.push_back(Choose(47, 112, 203, List<AppName, SourceCount>(), kStringApp, kStringAppPrompt));
                ip.chooses.push_back(Choose(266, 112, 47, List<ColumnName<1>, ColumnCountOf<1>>(), 0,
                                            kStringColumnPrompt));
            }
            for (const TLabelSpec &spec : ip.specs) {
                TDialogLabel l;
                l.x = two ? 47 : 94;
                l.y = spec.y;
                l.width = two ? 266 : 219;
                l.text.callback = LabelCallback;
                ip.labels.push_back(l);
            }
            // Comes after all the pushes, as it takes the vectors' data pointers and sizes.
            ip.page = DialogPage(dialog_page::kModal, kDialogChoose)
                          .Labels(ip.labels.data(), static_cast<std::uint32_t>(ip.labels.size()))
                          .Chooses(ip.chooses.data(), static_cast<std::uint32_t>(ip.chooses.size()))
                          .Event(ImportEvent)
                          .Closes(ImportClosed)
                          .Title([](Cdialog *form, std::uint32_t, char16_t *buffer, int room) {
                              return FormatViewTitle(form, kImportStringTitle, buffer, room);
                          });
        }
        return out;
    }();
    return pages;
}

} // namespace

const std::vector<TImportSource> &ImportSources() { return g_sources; }
const TBcdReal *ImportScratch() { return g_scratch; }
Cdialog *CurrentImportForm() { return g_import; }

void OpenImportForm(int type)
{
    if (type != TypeZ1Mean && type != TypeZ2Means && type != TypeT1Mean && type != TypeT2Means) {
        FlashForbidden();
        return;
    }
    // Must come before the sources are gathered, since closing an open form clears them.
    CloseImportForm();
    // The vector is first given its full size so that BuildImportSources can write into it, then
    // cut to the number found; a negative result counts as none.
    g_sources.assign(ImportMaxSources, TImportSource{});
    const int found = BuildImportSources(g_sources.data(), ImportMaxSources);
    g_sources.resize(static_cast<std::size_t>(found > 0 ? found : 0));
    if (g_sources.empty()) {
        FlashForbidden();
        return;
    }
    for (TBcdReal &r : g_scratch)
        r = RealZero;
    // Set before OpenDialog, because the event and label callbacks pick their page and sample
    // count by it.
    g_type = type;
    const int page = (TwoSamples(type) ? 1 : 0) + (TKind(type) ? 2 : 0);
    g_import = OpenDialog(&Pages()[static_cast<std::size_t>(page)].page, 0);
    if (!g_import) {
        g_sources.clear();
        return;
    }
    g_desktop->SetFocus(g_import);
}

// Counts as a cancel: nothing is applied. The pointer is copied first because ImportClosed sets
// g_import to null.
void CloseImportForm()
{
    if (!g_import)
        return;
    Cdialog *form = g_import;
    ImportClosed(form, false);
    delete form;
}

} // namespace inference
