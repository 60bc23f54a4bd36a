/*
 * Builds the two Plot Setup pages from static tables and moves values between their fields and the
 * data of the current app. The mark choosers and the Connect check are handled here, while the
 * other fields pass on to BoundPageEvent and PlotSetupSecondEvent. A changed mark or Connect check
 * is stored as soon as its event arrives, not when the form closes. Resets read the default state
 * again, store it and then update the form, so that data and display agree. OpenPlotSetupView
 * links the second page back to the first before it opens the form.
 */
#include "Tamsk/apps/stats/two_var/stat2_setup.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/apps/stats/core/stat_plot_marks.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdint>

namespace stat2 {

namespace {

constexpr std::uint32_t kStringPlotSetupTitle = 1352;
constexpr std::uint32_t kPlotSetupHelp = 273;
constexpr std::uint32_t kStringChooseMark = 623;
// The first of five consecutive string ids; the first page adds 0 to 4 to it.
constexpr std::uint32_t kStringMarkLabel = 456;   // "S1 Mark" .. "S5 Mark"
constexpr std::uint32_t kStringConnect = 640;
constexpr std::uint32_t kStringConnectPrompt = 626;
// A mark of 3 by 3 pixels becomes 12 by 12, which leaves a border of 4 pixels in a cell of 20.
constexpr int kMarkScale = 4;
constexpr int kMarkCell = 20;
constexpr int kEditCount = 6;
// Both the index of "Connect" among the checks of the second page and its bit in checkBits, so it
// must follow any reordering of that array.
constexpr int kConnectCheck = 4;

CApp *SetupCurrentStat2App()
{
    return CurrentAppNumbered(AppStatistics2Var);
}

// The mark bits of each analysis in the default state: the fit flags lead
// each 16-byte analysis record of record 0.
int DefaultMark(int analysis)
{
    constexpr std::size_t kAnalysisBytes = 16;
    // For analysis 2 this reads the two bytes at 360 + 32 = 392. The default block holds 2 << 6 =
    // 0x0080 there, which gives mark 2.
    tamsk::TByteReader in(DefaultStateBlock() + OffsetAnalyses + kAnalysisBytes * static_cast<std::size_t>(analysis),
                          2);
    return (in.U16LE() & MarkMask) >> MarkShift;
}

// Does nothing when the data cannot be had or an argument is out of range. The range check also
// keeps a bad mark from spilling out of its four bits into the rest of the flags.
void StoreMark(int analysis, int mark)
{
    TStat2VarAppData *data = DataForWrite(SetupCurrentStat2App());
    if (!data || analysis < 0 || analysis >= AnalysisCount || mark < 0 || mark >= StatMarkCount)
        return;
    std::uint16_t &flags = data->analyses[analysis].fitFlags;
    // Replaces only the mark bits, so the fit type and its flags survive: 0x0045 with mark 3
    // becomes 0x0005 | 0x00C0 = 0x00C5.
    flags = static_cast<std::uint16_t>((flags & ~MarkMask) | (mark << MarkShift));
}

// Falls back to the default mark when there is no data. The index is not checked here, so callers
// must keep it within 0 to AnalysisCount - 1.
int MarkOf(int analysis)
{
    const TStat2VarAppData *data = DataOf(SetupCurrentStat2App());
    return data ? data->analyses[analysis].Mark() : DefaultMark(analysis);
}

// A mark four times its size centred in its cell; the pixels of the set's
// background let the cell show through. The selected cell has a double
// black frame.
bool DrawMarkCell(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height, int drawFlags,
                  int)
{
    if (!entry || !window)
        return false;
    const std::uint16_t background = ThemeColour(kThemeBackground);
    window->Rect(x, y, width, height, background, background);
    const bool dark = StatMarksDark();
    // The background value of the mark set in use, black for the dark set and 0x7FFF for the light
    // one. It must match what StatMarkPixel gives for an empty pixel, or the mark would show as a
    // solid square.
    const std::uint16_t clear = dark ? 0x0000 : 0x7FFF;
    const int mark = static_cast<int>(entry->userWord);
    const int side = 3 * kMarkScale;
    const int left = x + (width - side) / 2, top = y + (height - side) / 2;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::uint16_t pixel = StatMarkPixel(mark, dark, r, c);
            if (pixel != clear)
                window->Rect(left + kMarkScale * c, top + kMarkScale * r, kMarkScale, kMarkScale, pixel, pixel);
        }
    if (drawFlags & draw_flag::kSelected) {
        // The frame comes after the mark and is drawn without a fill colour, so that it does not
        // cover the cell. The second rectangle, one pixel further in, makes it double.
        window->Rect(x, y, width, height, 0x0000, kNoColour);
        window->Rect(x + 1, y + 1, width - 2, height - 2, 0x0000, kNoColour);
    }
    return true;
}

const TChooseHandlers kMarkHandlers = {nullptr, DrawMarkCell, nullptr, nullptr};

// Handles the five mark choosers itself and leaves the six edits to BoundPageEvent. Init and reset
// serve both kinds of field, so there the choosers are filled first and the event is then passed
// on.
int FirstPageEvent(Cdialog *form, int code, void *value, int field)
{
    static const TSetupBinding bindings[kEditCount] = {
        {0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {48, 0, 0}, {96, 1, StringXTickPositive}, {112, 1, StringYTickPositive},
    };
    // A field number is its kind times 256 plus its index, so the choosers come out as 0 to 4 and
    // the range tests below turn other fields away.
    const int chooser = field - kDialogChoose * 256;
    switch (code) {
    case kDialogInit:
        for (int i = 0; i < AnalysisCount; ++i)
            form->state->choices[i] = static_cast<std::uint32_t>(MarkOf(i));
        return BoundPageEvent(form, code, value, field, bindings, kEditCount);
    case kDialogReset:
        for (int i = 0; i < AnalysisCount; ++i) {
            StoreMark(i, DefaultMark(i));
            form->state->choices[i] = static_cast<std::uint32_t>(DefaultMark(i));
        }
        // The choices were written straight into the form's state, so the form has to be told to
        // draw itself again.
        form->flags |= kFlagNeedsRepaint;
        return BoundPageEvent(form, code, value, field, bindings, kEditCount);
    case kDialogChanged:
        if (chooser >= 0 && chooser < AnalysisCount) {
            // The pointer argument carries the chosen number itself and is never dereferenced.
            StoreMark(chooser, static_cast<int>(reinterpret_cast<std::intptr_t>(value)));
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, kEditCount);
    case kDialogResetField:
        if (chooser >= 0 && chooser < AnalysisCount) {
            StoreMark(chooser, DefaultMark(chooser));
            form->SetChoice(static_cast<std::uint32_t>(DefaultMark(chooser)));
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, kEditCount);
    default:
        return BoundPageEvent(form, code, value, field, bindings, kEditCount);
    }
}

// False when there is no current app or it has no static storage.
bool ConnectDefault()
{
    CApp *app = SetupCurrentStat2App();
    const auto *defaults = app ? static_cast<const std::uint8_t *>(app->GetStaticStorage()) : nullptr;
    // ReadStateWord takes a word index, so byte offset 128 becomes word 32.
    return defaults && (ReadStateWord(defaults, StateBytes, OffsetFlags / 4) & FlagConnect);
}

void StoreConnect(bool on)
{
    // SetFlags takes the bits to set and then the bits to clear, so the fit and result flags in
    // the same word stay as they are.
    if (TStat2VarAppData *data = DataForWrite(SetupCurrentStat2App()))
        data->SetFlags(on ? FlagConnect : 0, on ? 0 : FlagConnect);
}

// Copies the stored flag into bit 4 (0x10) of the check bits and leaves the other checks alone.
// Without data the check shows as off.
void ShowConnect(Cdialog *form)
{
    const TStat2VarAppData *data = DataOf(SetupCurrentStat2App());
    const bool on = data && (data->Flags() & FlagConnect);
    constexpr std::uint32_t bit = 1u << kConnectCheck;
    form->state->checkBits = on ? form->state->checkBits | bit : form->state->checkBits & ~bit;
    form->flags |= kFlagNeedsRepaint;
}

int SecondPageEvent(Cdialog *form, int code, void *value, int field)
{
    switch (code) {
    case kDialogInit:
        // The shared handler runs first, so that the Connect bit is put in last, on top of
        // whatever it leaves in checkBits.
        PlotSetupSecondEvent(form, code, value, field);
        ShowConnect(form);
        return 0;
    case kDialogReset:
        PlotSetupSecondEvent(form, code, value, field);
        // Must come before ShowConnect, which reads the flag back from the data.
        StoreConnect(ConnectDefault());
        ShowConnect(form);
        return 0;
    case kDialogChanged:
        if (field == kConnectCheck) {
            StoreConnect(value != nullptr);
            return 1;
        }
        return PlotSetupSecondEvent(form, code, value, field);
    case kDialogResetField:
        if (field == kDialogCheck * 256 + kConnectCheck) {
            StoreConnect(ConnectDefault());
            ShowConnect(form);
            return 1;
        }
        return PlotSetupSecondEvent(form, code, value, field);
    default:
        return PlotSetupSecondEvent(form, code, value, field);
    }
}

TDialogText Text(std::uint32_t id) { return {nullptr, id, nullptr}; }

TDialogEdit Edit(int x, int y, int width, std::uint32_t labelId, std::uint32_t promptId)
{
    return SetupEdit(x, y, width, Text(labelId), promptId);
}

TDialogCheck Check(int x, int y, int width, TDialogText label, std::uint32_t promptId,
                   const char16_t *prompt = nullptr)
{
    return SetupCheck(x, y, width, label, promptId, prompt);
}

TDialogChoose Choose(int x, int y, int width, TDialogText label, std::uint32_t promptId, const TChooseItem *list,
                     const char16_t *prompt = nullptr)
{
    return SetupChoose(x, y, width, label, promptId, list, prompt);
}

} // namespace

// Built once, on the first call. The grid points into arrays of the same static object, so that
// object must not be copied or moved.
const TChooseItem &MarkChoices()
{
    static const struct TMarks {
        TChooseItem cells[StatMarkCount];
        const TChooseItem *pointers[StatMarkCount];
        TChooseItem grid;
        TMarks()
        {
            for (int m = 0; m < StatMarkCount; ++m) {
                cells[m].word = ChooseWord(kChooseGridCell, 0);
                // The cell's position and its mark number are the same; DrawMarkCell picks the
                // mark to draw from this word.
                cells[m].userWord = static_cast<std::uint32_t>(m);
                cells[m].handlers = &kMarkHandlers;
                pointers[m] = &cells[m];
            }
            grid.word = ChooseWord(kChooseGrid, 0);
            grid.sub.items = pointers;
            grid.count = StatMarkCount;
            grid.cellWidth = kMarkCell;
            grid.cellHeight = kMarkCell;
            grid.columns = StatMarkCount;
            grid.rows = 1;
        }
    } marks;
    return marks.grid;
}

const TDialogPage &PlotSetupFirstPage()
{
    // "S1 Mark" ... "S5 Mark": three on the first row, two on the second.
    static const TDialogChoose chooses[AnalysisCount] = {
        Choose(62, 24, 40, Text(kStringMarkLabel), kStringChooseMark, &MarkChoices()),
        Choose(168, 24, 40, Text(kStringMarkLabel + 1), kStringChooseMark, &MarkChoices()),
        Choose(274, 24, 40, Text(kStringMarkLabel + 2), kStringChooseMark, &MarkChoices()),
        Choose(62, 50, 40, Text(kStringMarkLabel + 3), kStringChooseMark, &MarkChoices()),
        Choose(168, 50, 40, Text(kStringMarkLabel + 4), kStringChooseMark, &MarkChoices()),
    };
    // An edit with label 0 is the right-hand one of a pair and shares the label of the edit to its
    // left.
    static const TDialogEdit edits[kEditCount] = {
        Edit(62, 76, 125, 287, 619), Edit(194, 76, 119, 0, 620),  Edit(62, 102, 125, 288, 621),
        Edit(194, 102, 119, 0, 622), Edit(62, 128, 250, 289, 624), Edit(62, 154, 250, 291, 625),
    };
    // Making this page also makes the second one. The second must therefore not ask for this page
    // while it is being built, or the two static initialisations would wait on each other.
    static const TDialogPage page =
        SetupPage(dialog_page::kStatusRoom, kDialogChoose, FirstPageEvent, kStringPlotSetupTitle)
            .Chooses(chooses)
            .Edits(edits)
            .Next(&PlotSetupSecondPage())
            .Help(kPlotSetupHelp);
    return page;
}

const TDialogPage &PlotSetupSecondPage()
{
    static const TSetupFixedList<3> cursors({920, 921, 922});
    static const TSetupFixedList<3> methods({916, 917, 918});
    // "Connect" has to stay at index 4, the value of kConnectCheck.
    static const TDialogCheck checks[5] = {
        Check(94, 24, 62, Text(293), 627),  Check(250, 24, 62, Text(294), 630),
        Check(94, 50, 62, Text(297), 628),  Check(250, 50, 62, Text(923), 924),
        Check(94, 76, 62, Text(kStringConnect), kStringConnectPrompt),
    };
    static const TDialogChoose chooses[2] = {
        Choose(94, 102, 219, Text(919), 0, &cursors.list),
        Choose(94, 128, 219, Text(914), 0, &methods.list),
    };
    // Not const, unlike the first page, because OpenPlotSetupView writes its previous link later
    // through a const_cast, which is only defined for an object that is not itself const.
    static TDialogPage page = SetupPage(dialog_page::kStatusRoom, kDialogCheck, SecondPageEvent, kStringPlotSetupTitle)
                                  .Chooses(chooses)
                                  .Checks(checks)
                                  .Help(kPlotSetupHelp);
    return page;
}

Cdialog *OpenPlotSetupView()
{
    // The pages point at each other once both are made.
    const_cast<TDialogPage &>(PlotSetupSecondPage()).previous = &PlotSetupFirstPage();
    // The link back is set again on each opening, which changes nothing after the first time.
    return OpenPlotSetup(PlotSetupFirstPage());
}

} // namespace stat2
