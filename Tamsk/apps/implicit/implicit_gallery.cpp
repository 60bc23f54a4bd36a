/*
 * Runs the gallery window, from entry to leaving, with its saved view state. A strip holds the
 * position; PlaceRooms reads from it which entry each of the two rooms must show, and ShowEntry
 * compiles that entry's relations and lays out its formulas. Pictures are then refined in short
 * slices by Refine, called from the system's idle hook, while a timer moves the strip through its
 * pending steps. Input only changes the strip, after which the rooms are placed again or the
 * animation started. One gallery exists at a time, held in g_gallery, and the callbacks check
 * against it.
 */
#include "Tamsk/apps/implicit/implicit_gallery.h"

#include "Tamsk/apps/implicit/implicit_gallery_entries.h"
#include "Tamsk/apps/implicit/implicit_gallery_save.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace implicitapp {

namespace {

constexpr int kGalleryHelp = 86;
constexpr int kSmallFont = 1;
constexpr std::uint32_t kStringSave = 120;
constexpr int kNameField = 0;

// The one live gallery, or null. The idle and timer callbacks compare their argument with it
// before using the pointer, so a call that arrives for a deleted gallery does nothing.
CGallery *g_gallery = nullptr;
// The window layout takes the address of this variable, so EnterGallery fills it before it
// constructs the gallery.
Cbitmap *g_galleryParent = nullptr;

const char16_t *Text(std::uint32_t id, const char16_t *fallback)
{
    const char16_t *text = GetStringById(id);
    return text ? text : fallback;
}

// Keeps the event loop turning while the rooms refine from the idle hook.
int RefineTimer(int, void *) { return 1; }

void GalleryIdle(void *argument)
{
    auto *gallery = static_cast<CGallery *>(argument);
    if (gallery && gallery == g_gallery)
        gallery->Refine(GalleryRefineBudgetMs);
}

int AnimationTimer(int, void *user)
{
    auto *gallery = static_cast<CGallery *>(user);
    if (!gallery || gallery != g_gallery)
        return 0;
    if (gallery->AnimateTick())
        return 1;
    // StartAnimation does nothing while this id is set, so it must be cleared when the timer ends
    // or the strip could not be animated again.
    gallery->animationTimer = 0;
    return 0;
}

// ---- the save form -------------------------------------------------------------------------

const char16_t *SaveTitle(Cdialog *, std::uint32_t, char16_t *, int) { return Text(503, u"Select New App Name"); }

bool CloseSave(Cdialog *form, bool accepted)
{
    CGallery *gallery = g_gallery;
    // On cancel the strip is settled and any steps that leaves pending are animated.
    if (!accepted) {
        if (gallery) {
            gallery->saveFormOpen = false;
            gallery->strip.Settle();
            gallery->StartAnimation();
        }
        return true;
    }
    if (!gallery)
        return true;
    // A result of 0 means the app was saved. Any other value is a message id: it is shown, false
    // is answered and saveFormOpen stays set, so the user can try another name.
    const std::uint32_t message = SaveGalleryAsApp(form->GetFieldText(kNameField), gallery->strip.NearerEntry());
    if (message) {
        ShowMessage(message, nullptr, nullptr, false);
        return false;
    }
    gallery->saveFormOpen = false;
    if (g_system)
        g_system->ShowAppView(0, nullptr);
    return true;
}

const TDialogPage &SavePage()
{
    // Built on first use and kept for good, because each Cdialog is given the address of this
    // page.
    static const TDialogPage page = [] {
        TDialogPage p = form_fields::AppNamePage(CloseSave, SaveTitle);
        p.helpTopic = 504;
        return p;
    }();
    return page;
}

void PressSave(const TMenuKey *, int)
{
    if (g_gallery)
        g_gallery->OpenSaveForm();
}

const TMenuKey kSaveKey{nullptr, kStringSave, u"Save", PressSave, nullptr};

const TMenuDef &GalleryMenu()
{
    static const TMenuDef menu = [] {
        TMenuDef m{};
        // The five keys before Save are filled with the blank key; Save sits at index 5.
        for (int i = 0; i < 5; ++i)
            m.keys[i] = &BlankMenuKey();
        m.keys[5] = &kSaveKey;
        return m;
    }();
    return menu;
}

void ShrinkFirst(void *data, int *width, int *height)
{
    // The data is the first preview's tree. When it is null the measured sizes are left as they
    // were.
    CEqw5Tree *tree = static_cast<CEqw5Tree *>(data);
    if (!tree)
        return;
    tree->SetFontSize(kSmallFont);
    tree->Layout(g_desktop);
    *width = tree->GetWidth();
    *height = tree->GetHeight();
}

} // namespace

// Shows as many of at most four formulas as fit. With heights 20, 16, 16 and 16 in a room of 64,
// used goes 28, 48, 68; the fourth is then refused, PreviewMore is set and count drops to 3. The
// start is max((64 - 68) / 2 + 4, 4) = 4, so the formulas stand at 4, 28 and 48.
void LayoutPreviews(TPreviewLayout &l, void (*shrinkFirst)(void *, int *, int *), void *data)
{
    l.flags = 0;
    if (l.count <= 0)
        return;
    if (l.height[0] > GalleryPreviewRoom) {
        if (shrinkFirst)
            shrinkFirst(data, &l.width[0], &l.height[0]);
        // Set even if the small font makes the formula fit, since the flag also selects the
        // bottom-aligned placement below.
        l.flags |= PreviewTooTall;
    }
    // The 8 is a margin of 4 above and 4 below; each further formula adds its height and a gap of
    // 4.
    int used = l.height[0] + 8, shown = 1;
    for (int i = 1; i < l.count && i < 4; ++i) {
        if (used >= GalleryPreviewRoom) {
            l.flags |= PreviewMore;
            break;
        }
        used += l.height[i] + 4;
        ++shown;
    }
    l.count = shown;
    if (used > GalleryPreviewRoom)
        l.flags |= PreviewMore;
    for (int i = 0; i < l.count; ++i)
        if (l.width[i] >= GalleryRoomWidth)
            l.flags |= PreviewTooWide;
    // A formula that was too tall is aligned to the bottom of the room: a height of 70 gives y =
    // -6, so its top is what gets cut. Otherwise the block is centred: a single formula of height
    // 20 has used = 28 and starts at 22, leaving 22 below it.
    int y = (l.flags & PreviewTooTall) ? GalleryPreviewRoom - l.height[0]
                                       : std::max((GalleryPreviewRoom - used) / 2 + 4, 4);
    for (int i = 0; i < l.count; ++i) {
        // A formula wider than the room starts at 0, so its beginning stays visible and the right
        // end is cut.
        l.x[i] = std::max((GalleryRoomWidth - l.width[i]) / 2, 0);
        l.y[i] = y;
        y += l.height[i] + 4;
    }
}

// ---- the rooms ------------------------------------------------------------------------------

std::uint16_t CGallery::CRoom::COnion::GetLayerColour(int relation) const
{
    return relation >= 0 && relation < 10 ? colours[relation] : 0;
}

std::uint32_t CGallery::CRoom::COnion::GetStyle() const
{
    // Multiplying by 65537 copies the low four flag bits into both 16-bit halves. Bit 0 of each
    // half then also sets bit 4 of that half: flags 5 give 0x00050005 and finally 0x00150015.
    std::uint32_t style = (displayFlags & 0xF) * 65537u;
    if (style & 1)
        style |= 0x10;
    if (style & 0x10000)
        style |= 0x100000;
    return style;
}

CGallery::CRoom::CRoom() : Cwindow(GalleryRoomWidth, GalleryRoomHeight) {}

CGallery::CRoom::~CRoom()
{
    // The quarries were built on the onion, so they are cleared before it is destroyed. The
    // previews are plain owning pointers and need explicit deletion.
    quarries.Clear();
    onion.reset();
    for (CEqw5Tree *&tree : previews) {
        delete tree;
        tree = nullptr;
    }
}

// Rebuilds the room from nothing, in the same order of release as the destructor. Any early return
// leaves a blank picture that Complete reports as finished, so nothing tries to refine it.
void CGallery::CRoom::ShowEntry(int newEntry)
{
    quarries.Clear();
    onion.reset();
    for (CEqw5Tree *&tree : previews) {
        delete tree;
        tree = nullptr;
    }
    for (auto &program : programs)
        program.reset();
    layout = TPreviewLayout{};
    relations = 0;
    // Recorded before the entry is parsed, so PlaceRooms does not build an entry that fails again
    // at each call.
    entry = std::uint16_t(newEntry);
    Rect(0, 0, width, height, ThemeColour(kThemeBackground), ThemeColour(kThemeBackground));
    TGalleryHeader header;
    if (!ParseGalleryHeader(GalleryEntryText(newEntry), &header))
        return;
    onion.reset(new (std::nothrow) COnion(this, header.flags));
    if (!onion)
        return;
    auto preview = [this](const TObjRef &relation, const TGalleryRecord &) {
        if (layout.count >= 4)
            return;
        // Textbook display, placed by the layout below.
        TEqwTreeSettings settings = EqwCentredDisplaySettings();
        settings.alignment = 0;
        auto *tree = new (std::nothrow) CEqw5Tree(settings);
        // Only a tree that was really allocated takes a slot, so the first layout.count previews
        // are without gaps.
        if (tree) {
            tree->SetObject(relation.Get(), true);
            tree->Layout(g_desktop);
            previews[layout.count] = tree;
            layout.width[layout.count] = tree->GetWidth();
            layout.height[layout.count] = tree->GetHeight();
            ++layout.count;
        }
    };
    auto compile = [this](const TObjRef &relation, const TGalleryRecord &record, int index) {
        auto program = std::unique_ptr<TIntervalProgram>(new (std::nothrow) TIntervalProgram);
        if (!program || !program->Compile(relation.Get(), false))
            return false;
        // The colour and the program share the relation's index, which is also the layer number
        // that GetLayerColour receives.
        onion->colours[index] = record.colour;
        programs[index] = std::move(program);
        return true;
    };
    // A relation that does not parse ends the list.
    relations = WalkGalleryRelations(header, IsDarkTheme(), GalleryMostRelations, preview, compile);
    LayoutPreviews(layout, ShrinkFirst, previews[0]);
    // The layout may have lowered count; the trees beyond it will not be drawn and are freed here.
    for (int i = layout.count; i < 4; ++i) {
        delete previews[i];
        previews[i] = nullptr;
    }
    if (relations == 0)
        return;
    onion->RefineLayers(relations);
    TBcdReal window[4];
    GalleryWindow(header, GalleryRoomWidth, GalleryRoomHeight, window);
    TPlotAxes axes;
    axes.SetUp({window[0], window[1], window[2], window[3]}, GalleryRoomWidth, GalleryRoomHeight, false, false);
    quarries.Build(onion.get(), axes, relations);
    // Axes and grid as the entry's flags ask, at the tick spacing that the
    // app saved from this entry starts with.
    const TTickRecord ticks{StateReal(DefaultState(), OffsetXtick), StateReal(DefaultState(), OffsetYtick)};
    onion->PlotInto(axes, &ticks);
    onion->RebuildColourTable();
    onion->CommitAll();
}

bool CGallery::CRoom::Complete() const { return !onion || relations == 0 || quarries.Complete(); }

// ---- the gallery -----------------------------------------------------------------------------

CGallery::CGallery() : Cwindow(TLayout{&g_galleryParent, 0, 0, 320, 240}, 0)
{
    helpTopic = kGalleryHelp;
    // The strip must have its entry before PlaceRooms asks it what the rooms show.
    strip.ShowEntry(0);
    PlaceRooms();
}

// The timers and the idle hook hold a pointer to this object, so they are taken down with it. The
// hook is cleared only if it still belongs to this gallery, so that another owner's hook is left
// alone.
CGallery::~CGallery()
{
    if (refineTimer && g_timers)
        g_timers->Kill(refineTimer);
    if (animationTimer && g_timers)
        g_timers->Kill(animationTimer);
    if (g_gallery == this)
        g_gallery = nullptr;
    if (g_system && g_system->idleArgument == this) {
        g_system->idleHook = nullptr;
        g_system->idleArgument = nullptr;
    }
}

// Called for every movement of the strip, so a room is rebuilt only when its entry changes. A new
// room holds entry 0xFFFF, which makes the first call build it.
void CGallery::PlaceRooms()
{
    for (int r = 0; r < 2; ++r)
        if (rooms[r].entry != strip.RoomEntry(r))
            rooms[r].ShowEntry(strip.RoomEntry(r));
    flags |= kFlagNeedsRepaint;
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
    if (!refineTimer && g_timers && !(rooms[0].Complete() && rooms[1].Complete()))
        refineTimer = g_timers->Add(1, RefineTimer, this);
    // Not yet true during construction, because g_gallery is set afterwards; EnterGallery calls
    // PlaceRooms again to install the hook.
    if (g_system && g_gallery == this) {
        g_system->idleHook = GalleryIdle;
        g_system->idleArgument = this;
    }
}

// Works only on rooms that are at least partly on screen. A hidden unfinished room does not affect
// the answer; PlaceRooms starts the timer again when the strip moves.
bool CGallery::Refine(int budgetMs)
{
    StopBusyIndicator();
    // The timer is suspended while working: a due timer would count as
    // input waiting.
    if (refineTimer && g_timers)
        g_timers->Kill(refineTimer);
    refineTimer = 0;
    bool complete = true;
    for (CRoom &room : rooms) {
        if (room.Complete())
            continue;
        const int x = strip.RoomX(int(&room - rooms));
        if (x + GalleryRoomWidth <= 0 || x >= width)
            continue;
        TImplicitQuarrySet *sets[1] = {&room.quarries};
        TIntervalProgram *list[10] = {};
        for (int k = 0; k < 10; ++k)
            list[k] = room.programs[k].get();
        // Each room gets half the budget, so two visible rooms stay within the total: 100 ms gives
        // 50 each. The lower bound of 1 keeps a tiny budget from becoming 0.
        RefineFor(sets, 1, list, std::max(budgetMs / 2, 1));
        room.onion->CommitAll();
        levelSteps = room.quarries.levelSteps;
        complete = complete && room.Complete();
    }
    // The timer is added again only while work remains, so a finished gallery no longer keeps the
    // event loop turning.
    if (!complete && g_timers)
        refineTimer = g_timers->Add(1, RefineTimer, this);
    flags |= kFlagNeedsRepaint;
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
    return complete;
}

bool CGallery::AnimateTick()
{
    const bool more = strip.Animate(GetTicks());
    // Needed after the last step too, so the rooms follow the strip to its final position.
    PlaceRooms();
    return more;
}

void CGallery::StartAnimation()
{
    // A running timer picks up newly added steps by itself, so a second one is not added.
    if (strip.pending == 0 || animationTimer || !g_timers)
        return;
    strip.lastStepAt = GetTicks();
    animationTimer = g_timers->Add(GalleryAnimationMs, AnimationTimer, this);
}

void CGallery::OpenSaveForm(const char16_t *name)
{
    if (auto *form = new (std::nothrow) Cdialog(&SavePage(), 0)) {
        form->InitAllPages(kDialogInit);
        // Comes after InitAllPages so that initialising the form does not overwrite a restored
        // name. With no name given, the field keeps what the form set.
        if (name)
            form->SetFieldText(kNameField, name);
        saveFormOpen = true;
    }
}

void CGallery::Paint()
{
    const std::uint16_t ink = ThemeColour(kThemeText), back = ThemeColour(kThemeBackground),
                        line = ThemeColour(kThemeSeparator);
    Rect(0, 0, width, height, back, back);
    for (int r = 0; r < 2; ++r) {
        CRoom &room = rooms[r];
        const int x = strip.RoomX(r);
        // The label column stands to the left of the room and counts as part of it, so a room just
        // past the right edge is still drawn while its label shows.
        if (x + GalleryRoomWidth <= 0 || x - GalleryLabelPixels >= width)
            continue;
        // The label column: the entry number between two separators.
        const int label = x - GalleryLabelPixels;
        VLine(label, 0, height - 1, line, 255);
        VLine(label + 15, 0, height - 1, line, 255);
        char16_t number[3] = {};
        // Entries count from 0 but are shown from 1: entry 0 prints "1" and entry 27 prints "28".
        // The buffer holds two digits and the terminator.
        const int n = room.entry + 1;
        number[0] = char16_t(n >= 10 ? u'0' + n / 10 : u'0' + n);
        number[1] = n >= 10 ? char16_t(u'0' + n % 10) : 0;
        DrawText(number, label + 1, 2, TextOptions(14, kSmallFont, ink, back, 0));
        Cbitmap::CopyRect(this, x, 0, GalleryRoomWidth, GalleryRoomHeight, &room, 0, 0);
        // The previews below the picture.
        const int top = GalleryRoomHeight;
        // Cut to the band: a shrunk first formula may still be taller.
        for (int i = 0; i < room.layout.count; ++i)
            if (room.previews[i])
                room.previews[i]->DrawClipped(this, x + room.layout.x[i], top + room.layout.y[i], x, top,
                                              x + GalleryRoomWidth, height, ink);
        const std::uint8_t f = room.layout.flags;
        // The flags draw small solid triangles four lines deep: one at the right edge pointing
        // right, one at the top pointing up and one at the bottom pointing down, each towards the
        // part that is not shown.
        if (f & PreviewTooWide)
            for (int d = 0; d < 4; ++d)
                VLine(x + GalleryRoomWidth - 5 + d, top + 30 + d, top + 38 - d, ink, 255);
        if (f & PreviewTooTall)
            for (int d = 0; d < 4; ++d)
                HLine(x + 140 - d, x + 146 + d, top + 1 + d, ink, 255);
        if (f & PreviewMore)
            for (int d = 0; d < 4; ++d)
                HLine(x + 140 - (3 - d), x + 146 + (3 - d), height - 5 + d, ink, 255);
    }
}

bool CGallery::OnKey(TEvent *event)
{
    switch (event->KeyCode()) {
    case kKeyLeft:
    case 45:
        // Left is a positive step and right a negative one, the same signs as taps near the left
        // and right edges.
        strip.AddStep(1);
        StartAnimation();
        return true;
    case kKeyRight:
    case 50:
        strip.AddStep(-1);
        StartAnimation();
        return true;
    case 13:
        FlashForbidden();
        return true;
    default: return Cwindow::OnKey(event);
    }
}

bool CGallery::OnText(TEvent *event)
{
    const char16_t *text = event->text;
    if (!text || !text[0])
        return Cwindow::OnText(event);
    // Digits are handed over one by one. The first other character passes the whole event to the
    // base class, but digits before it have already reached the strip.
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9')
            return Cwindow::OnText(event);
        switch (strip.TypeDigit(*text - u'0', GetTicks())) {
        case TypingShown: PlaceRooms(); break;
        case TypingRefused: FlashForbidden(); break;
        default: break;
        }
    }
    return true;
}

bool CGallery::OnPointer(TEvent *event, bool)
{
    // Further fingers are swallowed so they cannot disturb pointerX, which follows the first one.
    if (event->finger > 1)
        return true;
    const std::uint64_t now = GetTicks();
    switch (event->type) {
    case kEventFingerDown:
        strip.Press(now);
        pointerX = event->x;
        return true;
    case kEventMove:
    case kEventDrag:
        // The strip takes relative movement, so pointerX is updated after each event: from 200 to
        // 190 gives -10.
        strip.Move(event->x - pointerX, now);
        pointerX = event->x;
        PlaceRooms();
        return true;
    case kEventFingerUp:
        strip.Release(now);
        StartAnimation();
        return true;
    case kEventTap:
        // The outer fifths of the window act as buttons. At a width of 320 these are x below 64
        // and x from 256 up; a tap between them adds no step.
        if (event->x * 5 < width)
            strip.AddStep(1);
        else if (event->x * 5 >= 4 * width && event->y < 199)
            strip.AddStep(-1);
        StartAnimation();
        return true;
    default: return true;
    }
}

CGallery *CurrentGallery() { return g_gallery; }

void EnterGallery(const TAppViewEntry *)
{
    if (!g_desktop)
        return;
    // Removes a gallery that is still open, so that there are never two.
    LeaveGallery(nullptr);
    g_galleryParent = g_desktop;
    Cwindow *focus = g_desktop->Focus();
    auto *gallery = new (std::nothrow) CGallery();
    if (!gallery)
        return;
    g_gallery = gallery;
    gallery->PlaceRooms();
    gallery->previousFocus = focus;
    g_desktop->SetFocus(gallery);
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(&GalleryMenu(), false);
}

void LeaveGallery(const TAppViewEntry *)
{
    // The gallery's destructor stops its timers and removes its idle hook, so nothing more is
    // needed here; with no gallery open this has no effect.
    delete g_gallery;
    g_gallery = nullptr;
}

void GetGalleryState(const TAppViewEntry *, std::uint32_t *length, void **data)
{
    *length = 0;
    *data = nullptr;
    // Length 0 and a null pointer are the answer both here and when the allocation fails. On
    // success the caller receives a malloc block that is not kept here.
    if (!g_gallery)
        return;
    TGalleryViewState state;
    state.entry = std::uint8_t(g_gallery->strip.NearerEntry());
    state.offset = g_gallery->strip.offset;
    state.formOpen = g_gallery->saveFormOpen;
    // The typed name is read from the focused window, and only if that is a dialog; otherwise the
    // form is recorded as open without a name.
    if (state.formOpen)
        if (auto *form = dynamic_cast<Cdialog *>(g_desktop ? g_desktop->Focus() : nullptr))
            if (const char16_t *name = form->GetFieldText(kNameField))
                for (int i = 0; i < GalleryNameRoom && name[i]; ++i)
                    state.name[i] = name[i];
    auto *bytes = static_cast<std::uint8_t *>(std::malloc(GalleryViewStateRoom));
    if (!bytes)
        return;
    *length = WriteGalleryViewState(state, bytes);
    *data = bytes;
}

void SetGalleryState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    TGalleryViewState state;
    if (!g_gallery || !ReadGalleryViewState(static_cast<const std::uint8_t *>(data), length, &state))
        return;
    // The position is put back through the offset, and pending steps are dropped so the strip
    // stays there. PlaceRooms must come after both, since it takes the rooms' entries from the
    // strip.
    g_gallery->strip.offset = state.offset;
    g_gallery->strip.pending = 0;
    g_gallery->PlaceRooms();
    if (state.formOpen)
        g_gallery->OpenSaveForm(state.name);
}

} // namespace implicitapp
