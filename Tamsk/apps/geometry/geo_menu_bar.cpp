// The Plot view's bar at the bottom of the screen: "Cmds" and "Options"
// (or the active tool's soft keys), the cursor's coordinates, the names of
// the objects under the cursor and, with a tool, its prompt and preview
// value; texts too long for their room scroll.
#include "Tamsk/apps/geometry/geo_tool_host.h"

#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace geometry;

namespace {

// Every text in the bar uses this font, and Width measures with it, so the cached widths hold only
// while both share it.
constexpr int kSize = 3;
// The keys start at x 0 and 53, which leaves a one pixel gap; the bounds 52 and 106 in OnPointer
// and the text starts 54 and 107 in Paint follow from this width.
constexpr int kKeyWidth = 52;
constexpr int kRow = CGeoPlot2::CGeoMenuObject::kHeight;

int Width(const std::u16string &t)
{
    int w = 0, top = 0;
    MeasureText(t.c_str(), &w, &top, kSize, 100000, 127, false, false, false);
    return w;
}

// Passes the tick on to the bar given as user. ScrollTick's result goes back to the timer table:
// 30 while something still scrolls, 0 once nothing does.
int ScrollTimer(int, void *user) { return static_cast<CGeoPlot2::CGeoMenuObject *>(user)->ScrollTick(); }

// A null label still draws the empty key frame.
void DrawKey(Cwindow *w, int x, int y, const char16_t *label)
{
    const std::uint16_t fg = ThemeColour(0), back = ThemeColour(2);
    w->Rect(x, y, kKeyWidth, kRow - 1, fg, back);
    if (label)
        w->DrawText(label, x, y + (kRow - 1 - GetFontHeight(kSize)) / 2,
                    TextOptions(kKeyWidth, kSize, fg, back, text_option::kCentre | text_option::kEllipsis));
}

} // namespace

// The bar starts one row high, so height - kRow is 0 and there is no prompt area; that area is
// whatever height the window has above its last row. Without a desktop a 320 by 240 screen is
// assumed.
CGeoPlot2::CGeoMenuObject::CGeoMenuObject(CGeoPlot2 *owner)
    : Cwindow(g_desktop, 0, (g_desktop ? g_desktop->height : 240) - kHeight, g_desktop ? g_desktop->width : 320,
              kHeight),
      plot(owner)
{
    // Until the first Paint sets the real start of the names, no drag inside the bar can begin to
    // the right of this.
    namesLeft = width;
    if (parent)
        if (Cwindow *p = parent->AsWindow())
            p->MoveChild(this, 0);
}

CGeoPlot2::CGeoMenuObject::~CGeoMenuObject()
{
    // The timer holds a bare pointer to this bar, so it must be killed before the bar goes; -1
    // stands for no timer.
    if (scrollTimer > 0 && g_timers)
        g_timers->Kill(scrollTimer);
    if (g_desktop)
        g_desktop->ForgetWindow(this);
}

// Collects the highlighted objects' names into one string and measures it once, so that Paint and
// the scroll ticks can reuse namesWidth. Scrolling restarts at 0 because the old offset belonged
// to another text.
void CGeoPlot2::CGeoMenuObject::RebuildNames()
{
    names.clear();
    if (plot && plot->appData)
        for (const auto &o : plot->appData->objects) {
            if (!(o->stateFlags & GeoStateHighlighted))
                continue;
            // A leading "G" is not shown: objects named "GA" and "GB" give "A, B".
            const char16_t *name = o->name[0] == u'G' ? o->name + 1 : o->name;
            if (!names.empty())
                names += u", ";
            names += name;
            // The length is tested after each name, so the last one may be cut in the middle but
            // the string never stays longer than kNamesUnits.
            if (names.size() >= kNamesUnits) {
                names.resize(kNamesUnits);
                break;
            }
        }
    namesScroll = 0;
    namesWidth = Width(names);
    flags |= kFlagNeedsRepaint;
}

// Draws t in the room from px and returns whether it was too wide, which is what decides if the
// text scrolls. A text that fits ignores the scroll offset; rightAligned matters only for such a
// text.
bool CGeoPlot2::CGeoMenuObject::DrawScrolled(const std::u16string &t, int scroll, int w, int px, int py, int room,
                                             bool rightAligned)
{
    if (room <= 0)
        return false;
    const std::uint16_t fg = ThemeColour(0), back = ThemeColour(3);
    if (w > room) {
        const int start = px - scroll;
        // Drawn twice, 10 pixels apart, clipped to the room.
        for (int copy = 0; copy < 2; ++copy) {
            // With px 0, w 100, room 60 and scroll 55, the first copy covers -55 to 45 and the
            // second starts at 55, so its first 5 pixels already show at the right edge.
            const int x0 = start + copy * (w + 10);
            const int visibleFrom = std::max(px, x0);
            const int visibleTo = std::min(px + room, x0 + w);
            if (visibleFrom >= visibleTo)
                continue;
            // The clip bitmap covers just the visible part, so the text is placed relative to it,
            // at zero or a negative x, and cannot run into neighbouring parts of the bar.
            Cbitmap clip(this, visibleFrom, py, visibleTo - visibleFrom, GetFontHeight(kSize));
            clip.DrawText(t.c_str(), x0 - visibleFrom, 0, TextOptions(0x1FF, kSize, fg, back));
        }
        return true;
    }
    const int x0 = rightAligned ? px + room - w : px;
    DrawText(t.c_str(), x0, py, TextOptions(room, kSize, fg, back));
    return false;
}

// Draws the bar and also refreshes the layout (textLeft, namesLeft, split) and the overflow flags
// that OnPointer and ScrollTick rely on, so those two work with the state of the last painting.
void CGeoPlot2::CGeoMenuObject::Paint()
{
    if (!plot || !plot->appData)
        return;
    const TGeoAppData &d = *plot->appData;
    const std::uint16_t fg = ThemeColour(0);
    FillRectAlpha(0, 0, width, height, ThemeColour(3), 255);
    const int bottom = height - kRow;
    CActionSequence *t = plot->tool;
    char16_t scratch[11] = {};
    const TMenuKey *key0 = t ? t->GetSoftMenu(0) : nullptr;
    DrawKey(this, 0, bottom + 1, key0 ? key0->Label(scratch) : UiString(1872));
    bool second = false;
    // An active tool decides alone about the second key: if it has none, the place stays empty and
    // "Options" is not offered there.
    if (t) {
        if (const TMenuKey *key1 = t->GetSoftMenu(1)) {
            DrawKey(this, 53, bottom + 1, key1->Label(scratch));
            second = true;
        }
    } else if (plot->OffersOptions()) {
        DrawKey(this, 53, bottom + 1, UiString(2821));
        second = true;
    }
    // The text begins two pixels after the last key drawn: 53 + 52 + 2 = 107, or 52 + 2 = 54.
    textLeft = second ? 107 : 54;
    char coordinates[64];
    std::snprintf(coordinates, sizeof coordinates, "X:%.5g Y:%.5g", d.cursorX, d.cursorY);
    const std::u16string xy(coordinates, coordinates + std::char_traits<char>::length(coordinates));
    const int fh = GetFontHeight(kSize);
    const int rowY = bottom + (kRow - fh) / 2;
    const int xyEnd = DrawText(xy.c_str(), textLeft, rowY, TextOptions(0x1FF, kSize, fg, ThemeColour(3)));
    // The names follow the coordinates, so their start and their room change with the number of
    // digits shown.
    namesLeft = xyEnd + 4;
    namesOverflow = DrawScrolled(names, namesScroll, namesWidth, namesLeft, rowY, width - namesLeft, false);
    // Cleared first, because without a tool nothing below sets them and values from an earlier
    // tool would keep the scroll timer running.
    promptOverflow = valueOverflow = false;
    if (t) {
        const char16_t *prompt = t->ShowPrompt();
        const std::u16string p = prompt ? prompt : u"";
        // Only a changed prompt is measured again and scrolled back to its start; an unchanged one
        // keeps its position from one painting to the next.
        if (p != promptText) {
            promptText = p;
            promptWidth = Width(p);
            promptScroll = 0;
        }
        const int entryH = std::max(bottom, 1);
        const int py = (entryH - fh) / 2;
        CCommandLine *line = SystemCommandLine();
        // A visible entry line takes the right side, so the prompt gets the room to its left and
        // the preview value is not drawn.
        if (line && !line->IsHidden()) {
            split = line->x - 2;
            promptOverflow = DrawScrolled(promptText, promptScroll, promptWidth, 0, py, split, false);
            VLine(split + 1, 0, bottom, fg, 255);
            HLine(split + 2, width - 1, bottom, fg, 255);
        } else {
            std::u16string value;
            // The converted text belongs to the caller, hence the free after the copy.
            if (t->preview.Get() && CasServices().casValueToText)
                if (char16_t *text = CasServices().casValueToText(t->preview.Get())) {
                    value = text;
                    std::free(text);
                }
            if (value != valueText) {
                valueText = value;
                valueWidth = Width(value);
                valueScroll = 0;
            }
            // Both fit side by side: with width 320, a prompt of 100 and a value of 80 need 184.
            // Each gets exactly its own width as room, so neither overflows.
            if (promptWidth + 4 + valueWidth < width) {
                split = promptWidth + 2;
                DrawScrolled(promptText, 0, promptWidth, 0, py, promptWidth, false);
                DrawScrolled(valueText, 0, valueWidth, width - valueWidth, py, valueWidth, true);
            } else {
                // The shorter text keeps its full width where it can. With width 320, a prompt of
                // 200 and a value of 150 put the split at 168: the value has exactly 150 and the
                // prompt scrolls. If both are 200 wide, each side gets half.
                if (promptText.empty())
                    split = 0;
                else if (promptWidth < width / 2)
                    split = promptWidth + 4;
                else if (valueWidth >= width / 2)
                    split = width / 2;
                else
                    split = width - valueWidth - 2;
                promptOverflow = DrawScrolled(promptText, promptScroll, promptWidth, 0, py, split, false);
                if (split)
                    VLine(split, 0, bottom - 1, fg, 255);
                valueOverflow =
                    DrawScrolled(valueText, valueScroll, valueWidth, split + 2, py, width - split - 2, true);
            }
        }
    }
    // Painting is what starts the scrolling, and the test for a negative id keeps a second timer
    // from being added while one runs.
    if ((namesOverflow || promptOverflow || valueOverflow) && (d.plotFlags & GeoFlagScrollText) && scrollTimer < 0)
        StartScrollTimer();
}

// If no timer can be had, the id stays -1 and the next Paint with an overflowing text tries again.
void CGeoPlot2::CGeoMenuObject::StartScrollTimer()
{
    if (!g_timers)
        return;
    const int id = g_timers->Add(10, ScrollTimer, this);
    scrollTimer = id > 0 ? id : -1;
}

int CGeoPlot2::CGeoMenuObject::ScrollTick()
{
    // For w 100 the second copy reaches the first one's starting place at scroll 110, so going
    // from there back to 0 leaves the picture unchanged and the wrap is not seen.
    const auto step = [](bool overflow, std::int32_t &scroll, int w) {
        if (overflow && ++scroll > w + 10)
            scroll = 0;
    };
    step(namesOverflow, namesScroll, namesWidth);
    step(promptOverflow, promptScroll, promptWidth);
    step(valueOverflow, valueScroll, valueWidth);
    flags |= kFlagNeedsRepaint;
    if (namesOverflow || promptOverflow || valueOverflow)
        return 30;
    // The id is forgotten together with the 0 result, so that a later Paint can start a new timer.
    scrollTimer = -1;
    return 0;
}

bool CGeoPlot2::CGeoMenuObject::OnPointer(TEvent *event, bool)
{
    if (!plot)
        return false;
    const int bottom = height - kRow;
    if (event->type == kEventTap && event->y >= bottom) {
        if (event->x < 52) {
            plot->OpenCommandCatalog();
            return true;
        }
        // A tap in the second key's place is consumed even when no key is shown there.
        if (event->x < 106) {
            if (plot->tool) {
                if (const TMenuKey *key = plot->tool->GetSoftMenu(1))
                    key->Press(1);
            } else if (plot->OffersOptions()) {
                plot->OpenOptionsMenu();
            }
            return true;
        }
        return false;
    }
    // Remembered for drags that come without a tracker. The event is not consumed.
    if (event->type == kEventFingerDown) {
        m_dragStartX = event->x;
        return false;
    }
    // Dragging moves the texts only while automatic scrolling is switched off, so the two never
    // work on the same offset.
    if (event->type == kEventDrag && plot->appData && !(plot->appData->plotFlags & GeoFlagScrollText)) {
        const TTouchTracker *t = event->tracker;
        // The place where the drag began picks the text to scroll, so the finger may leave that
        // part of the bar and still move the same text.
        const int startX = t ? t->startX : m_dragStartX;
        const int startY = t ? t->startY : event->y;
        const auto scrollBy = [&](std::int32_t &scroll, int w, int room) {
            const int most = std::max(0, w - room);
            // The drag's x is taken as a step. With w 200 and room 120 the limit is 80, so scroll
            // 70 and a step of -20 give 90, held to 80. A text that fits stays at 0.
            scroll = std::clamp(scroll - event->x, 0, most);
        };
        if (startY < bottom) {
            if (startX < split)
                scrollBy(promptScroll, promptWidth, split);
            else
                scrollBy(valueScroll, valueWidth, width - split - 2);
        } else if (startX > namesLeft) {
            scrollBy(namesScroll, namesWidth, width - namesLeft);
        }
        flags |= kFlagNeedsRepaint;
        return true;
    }
    return false;
}

bool CGeoPlot2::CGeoMenuObject::OnKey(TEvent *event)
{
    if (!plot)
        return false;
    const int code = event->KeyCode();
    if (code == 210) {
        plot->OpenCommandCatalog();
        return true;
    }
    // The key is consumed even when there are no options to offer.
    if (code == 211) {
        if (plot->OffersOptions())
            plot->OpenOptionsMenu();
        return true;
    }
    return false;
}
