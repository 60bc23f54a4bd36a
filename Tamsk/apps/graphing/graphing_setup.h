// The setup forms the graphing apps share: the second page of Plot Setup
// (decorations, cursor kind, plotting method), the Num Setup page, and the
// Plot view's Zoom Factors form; all of them act on the current app's
// state block, whose plot head is laid out alike in these apps.
#pragma once

#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

// A real of the state that a page-1 or Num Setup edit field shows.
struct TSetupBinding {
    std::uint32_t offset;
    // 0 any real, 1 above 0, 2 above 1.
    int test;
    // The message of a refused value.
    std::uint32_t messageId;
};

// What an app's Num Setup page binds: start, step, zoom and the NumType word.
struct TNumSetupLayout {
    std::uint32_t startOffset;
    std::uint32_t stepOffset;
    std::uint32_t zoomOffset;
    std::uint32_t typeOffset;
};

// Message ids of refused values.
inline constexpr std::uint32_t StringXTickPositive = 290;
inline constexpr std::uint32_t StringYTickPositive = 292;
inline constexpr std::uint32_t StringNumStepPositive = 303;
inline constexpr std::uint32_t StringNumZoomAboveOne = 307;
inline constexpr std::uint32_t StringXZoomAboveOne = 751;
inline constexpr std::uint32_t StringYZoomAboveOne = 753;
// "Plot→"
inline constexpr std::uint32_t StringPlotTo = 843;

// Whether a value passes a binding's test.
bool PassesSetupTest(const TBcdReal &value, int test);

// The event callback of a page whose edit fields are bound by a table
// (loads, stores, checks and resets the fields from the current app's state
// and its default image).
int BoundPageEvent(Cdialog *form, int code, void *value, int field, const TSetupBinding *bindings, int count);

// The second Plot Setup page (with or without the Method chooser) and its
// callback; its previous page is the app's first page.
const TDialogPage &PlotSetupSecondPage(bool withMethod);
int PlotSetupSecondEvent(Cdialog *form, int code, void *value, int field);
// Opens an app's Plot Setup form (the first page given) as the current view
// window with the focus; null when it cannot open.
Cdialog *OpenPlotSetup(const TDialogPage &firstPage);
// Opens a setup form at page as the current view window with the focus;
// null when it cannot open.
Cdialog *OpenSetupForm(const TDialogPage &page);

// The start and step that a Num Setup's "Plot→" key offers, read from the
// current app's plot setup; false when there is nothing to offer.
using TPlotRangeFn = bool (*)(TBcdReal &start, TBcdReal &step);

// The Num Setup page over a layout, opened as the current view window; with
// plotRange its menu has the "Plot→" key, which offers that start and step.
Cdialog *OpenNumSetup(const TNumSetupLayout &layout, std::uint32_t helpId, TPlotRangeFn plotRange = nullptr);

// "Plot→" of a Num Setup form: a confirmation box shows "Num Start" with
// start and "Num Step" with step; OK writes both into the current app's
// state at the offsets and into the form's edit fields startField and
// stepField. False (nothing opens) for an undefined start, a step that is
// not above 0, or when the box cannot open.
bool OfferPlotRangeToNumSetup(Cdialog *form, const TBcdReal &start, const TBcdReal &step, std::uint32_t startOffset,
                              std::uint32_t stepOffset, int startField = 0, int stepField = 1);
// The text of that box (at most 99 characters).
void PlotRangeOfferText(const TBcdReal &start, const TBcdReal &step, char16_t (&text)[100]);

// The NumType word of a Num Setup page (0 Automatic, 1 BuildYourOwn), shown
// by the page's one chooser: how the app reads and writes it.
struct TNumTypeWord {
    std::uint32_t (*read)();
    void (*write)(std::uint32_t type);
};
// The event callback of a Num Setup page: the edits bound by the table, the
// chooser the NumType word.
int NumSetupPageEvent(Cdialog *form, int code, void *value, int field, const TSetupBinding *bindings, int count,
                      const TNumTypeWord &type);
// The form menu with plotKey on key 5; NumSetupPlotMenu is that menu, kept
// for the app, whose "Plot→" key does Action.
TMenuDef NumSetupMenuWith(const TMenuKey &plotKey);
template <TMenuKey::TActionFn Action>
const TMenuDef &NumSetupPlotMenu()
{
    static const TMenuKey plotKey{nullptr, StringPlotTo, {}, Action, nullptr};
    static const TMenuDef menu = NumSetupMenuWith(plotKey);
    return menu;
}

// The Zoom Factors form (plot-view form 13).
const TDialogPage &ZoomFactorsPage();
// The title of a page: its user word as a view title string.
const char16_t *SetupPageTitle(Cdialog *form, std::uint32_t userData, char16_t *buffer, int room);
// A setup page with flags, opening on its first field of initialKind, with
// its event callback, titled by SetupPageTitle with the string titleId.
constexpr TDialogPageBuilder SetupPage(std::uint32_t flags, TDialogKind initialKind, TDialogPage::TEventFn event,
                                       std::uint32_t titleId)
{
    return DialogPage(flags, initialKind).Event(event).Title(SetupPageTitle, titleId);
}

// The fields the setup pages are made of, at x, y and width with a label:
// a numeric edit, a check box and a chooser, each with its prompt (a help
// string id, or prompt text).
constexpr TDialogEdit SetupEdit(int x, int y, int width, TDialogText label, std::uint32_t promptId)
{
    return {.x = x, .y = y, .width = width, .flags = dialog_edit::kNumeric, .helpId = promptId, .label = label};
}
constexpr TDialogCheck SetupCheck(int x, int y, int width, TDialogText label, std::uint32_t promptId,
                                  const char16_t *prompt = nullptr)
{
    return {.x = x, .y = y, .width = width, .helpId = promptId, .label = label, .helpText = prompt};
}
constexpr TDialogChoose SetupChoose(int x, int y, int width, TDialogText label, std::uint32_t promptId,
                                    const TChooseItem *list, const char16_t *prompt = nullptr)
{
    return {.x = x, .y = y, .width = width, .list = list, .helpId = promptId, .label = label, .helpText = prompt};
}

// A chooser's list of N entries: fixed entries with the given string ids,
// or entries whose texts come from one callback by index.
template <int N>
struct TSetupList {
    TChooseItem rows[N];
    const TChooseItem *pointers[N];
    TChooseItem list;
    explicit TSetupList(const std::uint32_t (&ids)[N])
    {
        for (int i = 0; i < N; ++i)
            rows[i].word = ChooseWord(kChooseFixedEntry, ids[i]);
        Link();
    }
    explicit TSetupList(TChooseTextFn text)
    {
        for (int i = 0; i < N; ++i) {
            rows[i].word = ChooseWord(kChooseTextEntry, 0);
            rows[i].sub.text = text;
        }
        Link();
    }

private:
    void Link()
    {
        for (int i = 0; i < N; ++i)
            pointers[i] = &rows[i];
        list.word = ChooseWord(kChooseList, 0);
        list.sub.items = pointers;
        list.count = N;
    }
};
template <int N>
using TSetupFixedList = TSetupList<N>;
template <int N>
using TSetupTextList = TSetupList<N>;
