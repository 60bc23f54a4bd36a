/*
 * Gives windows their default behaviour: event handling with hooks, focus, help, geometry, hit
 * testing and repair of what a popup covered. Events enter through DispatchEvent, go to the key,
 * pointer or text handler and climb to the parent while the window's flags allow it and nobody has
 * handled them. SaveBackground walks the tree twice with the window hidden, first to measure and
 * then to write a record; the destructor repeats that walk to read the record back. The three
 * walks therefore have to meet the windows below in the same order.
 */
#include "Tamsk/ui/windows/window.h"

#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/global_key.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <cstring>

namespace {

// Only the address counts. A savedRegion pointing here asks for a redraw on destruction without
// stored bytes, and must not be passed to free.
std::uint8_t g_noSavedData;

} // namespace

std::uint8_t *const Cwindow::kNoSavedData = &g_noSavedData;

// ---- text buffer --------------------------------------------------------------

TTextBuffer::~TTextBuffer() { std::free(text); }

bool AppendToTextBuffer(const char16_t *text, TTextBuffer &buffer)
{
    // Nothing to append counts as success, and nothing is allocated, so buffer.text can still be
    // null afterwards.
    if (!text || !text[0])
        return true;
    int needed = 0;
    while (text[needed])
        ++needed;
    // Makes room for the terminator as well. Appending "abc" to an empty buffer compares 4 with 0
    // and grows it to 2 * 0 + 2 * 3 + 1 = 7 units; beyond 1024 new units the old capacity is no
    // longer doubled.
    if (needed + 1 >= buffer.capacity - buffer.used) {
        int capacity = needed <= 1024 ? 2 * buffer.capacity + 2 * needed + 1
                                      : buffer.capacity + 2 * needed;
        void *grown = std::realloc(buffer.text, std::size_t(capacity) * 2);
        // A failed realloc leaves the old block valid, so the buffer keeps its former text and
        // capacity.
        if (!grown)
            return false;
        buffer.text = static_cast<char16_t *>(grown);
        buffer.capacity = capacity;
    }
    std::memcpy(buffer.text + buffer.used, text, std::size_t(needed) * 2);
    buffer.used += needed;
    // The next append starts at this terminator and overwrites it, as used does not count it.
    buffer.text[buffer.used] = 0;
    return true;
}

// ---- construction ---------------------------------------------------------------

Cwindow::Cwindow(Cbitmap *parentNode, int px, int py, int w, int h)
    : Cbitmap(parentNode, px, py, w, h)
{
    InitWindow();
}

Cwindow::Cwindow(const TLayout &layout, std::uint32_t initialFlags)
    : Cbitmap(layout, initialFlags)
{
    InitWindow();
}

Cwindow::Cwindow(int w, int h) : Cbitmap(w, h) { InitWindow(); }

void Cwindow::InitWindow()
{
    background = ThemeColour(kThemeBackground);
    // Only adds a bit, so flags that the Cbitmap constructor took from its arguments survive.
    flags |= kFlagNoText;
}

Cwindow::~Cwindow()
{
    if (savedRegion) {
        int w = width, h = height;
        // The marker value turns into a null record of 0 bytes; the windows below are still told
        // what became visible.
        const std::uint8_t *record = savedRegion == kNoSavedData ? nullptr : savedRegion;
        std::uint32_t bytes = 0;
        if (record) {
            tamsk::TByteReader header(record, 3);
            // The record starts with a 24-bit big-endian count of 16-bit units: bytes 00 01 02
            // give 258 units, or 516 bytes.
            std::uint32_t count = header.U8();
            count = (count << 16) | header.U16BE();
            bytes = 2 * count;
        }
        TStateSerializer reader =
            TStateSerializer::Reader(record ? record + 3 : nullptr, bytes);
        // Needs the window's place in the tree, because ExposeArea finds the root by climbing from
        // it.
        ExposeArea(this, 0, 0, w - 1, h - 1, reader);
    }
    // Queue and desktop are told while the object still exists; either of them may be absent.
    if (g_eventQueue)
        g_eventQueue->RemoveWindow(this);
    if (g_desktop)
        g_desktop->ForgetWindow(this);
    if ((flags & kFlagOwnsBuffer) && ownedBuffer)
        std::free(ownedBuffer);
    ownedBuffer = nullptr;
    if (savedRegion != kNoSavedData)
        std::free(savedRegion);
    savedRegion = nullptr;
}

// ---- virtual operations -----------------------------------------------------------

void Cwindow::Hide()
{
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(nullptr);
    flags |= kFlagHidden;
}

bool Cwindow::OnFocus(bool gaining) { return focusHook ? focusHook(this, gaining) : true; }

bool Cwindow::Copy(TTextBuffer &) { return true; }

int Cwindow::GetHelpTopic() { return kHelpInherit; }

bool Cwindow::DispatchEvent(TQueueEntry *entry)
{
    TEvent *event = &entry->event;
    if (event->type == kEventKey)
        return OnKey(event);
    // The event comes straight from the queue, hence fromPopup is false. Types not matched here
    // are reported as unhandled.
    if (event->IsPointer())
        return OnPointer(event, false);
    if (event->type == kEventText)
        return OnText(event);
    return false;
}

void Cwindow::Paint()
{
    // A hook that returns true replaces the whole painting, its own second call included.
    // Otherwise it is called again after the fill and can draw on top of it.
    if (paintHook && paintHook(this, true))
        return;
    Rect(0, 0, width, height, ThemeColour(kThemeBackground), ThemeColour(kThemeBackground));
    if (paintHook)
        paintHook(this, false);
}

void Cwindow::PaintTree()
{
    if (IsHidden())
        return;
    Paint();
    for (Cbitmap *c = firstChild; c; c = c->nextSibling) {
        Cwindow *w = c->AsWindow();
        if (!w)
            break;
        if (!w->IsHidden())
            w->PaintTree();
    }
}

namespace {

// The shape shared by pointer and text events: hook before, the parent when
// the flag passes it on, hook after.
template <class TParentCall>
bool PassOn(Cwindow *window, TEvent *event, Cwindow::TEventHook hook, std::uint32_t flag,
            TParentCall &&parentCall)
{
    if (hook && hook(window, event, true))
        return true;
    // Without the flag or a parent the answer is false at once and the second hook call is not
    // made. OnKey differs: there the second call also comes when nothing was passed on.
    if (!(window->flags & flag) || !window->parent)
        return false;
    if (Cwindow *up = window->parent->AsWindow())
        if (parentCall(up))
            return true;
    return hook ? hook(window, event, false) : false;
}

} // namespace

bool Cwindow::OnPointer(TEvent *event, bool fromPopup)
{
    return PassOn(this, event, pointerHook, kFlagPointerToParent,
                  [&](Cwindow *up) { return up->OnPointer(event, fromPopup); });
}

bool Cwindow::OnText(TEvent *event)
{
    return PassOn(this, event, textHook, kFlagTextToParent,
                  [&](Cwindow *up) { return up->OnText(event); });
}

bool Cwindow::OnKey(TEvent *event)
{
    // The first hook call is the one place in this method where a window can claim a key ahead of
    // the global keys and help.
    if (keyHook && keyHook(this, event, true))
        return true;
    if (HandleGlobalKey(event))
        return true;
    if (event->KeyCode() == kKeyHelp) {
        // Help is opened for the focused window, which need not be the one handling the key.
        ShowHelpForWindow(g_desktop ? g_desktop->Focus() : nullptr);
        return true;
    }
    if ((flags & kFlagKeysToParent) && parent)
        if (Cwindow *up = parent->AsWindow())
            if (up->OnKey(event))
                return true;
    return keyHook ? keyHook(this, event, false) : false;
}

Cwindow *Cwindow::HitTest(int &, int &) { return this; }

bool Cwindow::OnEscape(Cwindow *window)
{
    if (escapeHook && escapeHook(window))
        return true;
    TUiServices &services = UiServices();
    // Without the service the view is -1, which matches no row below, and the window goes home.
    int view = services.currentAppView ? services.currentAppView() : -1;
    // A setup view goes back to the view it sets up.
    struct TSetupBack {
        int setup, target;
        bool handled;
    };
    // View 3 shows view 0 and returns true; view 4 shows view 1 but returns false. If showAppView
    // is missing or fails, the loop goes on and goHome follows.
    static const TSetupBack kBack[] = {{3, 0, true}, {4, 1, false}, {5, 2, false}};
    for (const TSetupBack &row : kBack)
        if (view == row.setup && services.showAppView && services.showAppView(row.target))
            return row.handled;
    if (services.goHome)
        services.goHome();
    return true;
}

// ---- tree order and geometry ----------------------------------------------------

Cbitmap *Cwindow::MoveChild(Cbitmap *child, int position)
{
    if (ChildIndex(child) < 0)
        return nullptr;
    // The child is taken out first, so position counts in the list without it.
    UnlinkChild(child, true);
    InsertChild(child, position);
    return child;
}

int Cwindow::ChildIndex(const Cbitmap *child) const
{
    int i = 0;
    for (const Cbitmap *c = firstChild; c; c = c->nextSibling, ++i)
        if (c == child)
            return i;
    return -1;
}

bool Cwindow::MoveTo(int w, int h, int px, int py)
{
    bool changed = Resize(w, h);
    if (px != x || py != y) {
        x = px;
        y = py;
        changed = true;
    }
    return changed;
}

void Cwindow::PushGeometry(int w, int h, int px, int py)
{
    if (!geometry)
        geometry = new TGeometryStack;
    // At kCapacity the current rectangle is not saved although the window still moves, so pushes
    // must not nest deeper than that.
    if (geometry->count < TGeometryStack::kCapacity)
        geometry->entries[geometry->count++] = {x, y, width, height};
    Resize(w, h);
    x = px;
    y = py;
}

void Cwindow::PopGeometry()
{
    if (!geometry || geometry->count == 0)
        return;
    TGeometry g = geometry->entries[--geometry->count];
    Resize(g.width, g.height);
    x = g.x;
    y = g.y;
}

namespace {

// The node's home position: its first saved geometry when it has one.
void HomePosition(const Cbitmap *node, int &hx, int &hy)
{
    // Entry 0 is the rectangle from before the first push, however many pushes followed.
    if (node->geometry && node->geometry->count > 0) {
        hx = node->geometry->entries[0].x;
        hy = node->geometry->entries[0].y;
    } else {
        hx = node->x;
        hy = node->y;
    }
}

} // namespace

Cbitmap *Cwindow::GetScreenOriginEx(int &ox, int &oy)
{
    ox = 0;
    oy = 0;
    Cbitmap *node = this;
    // Stops at the node without a parent, whose own position is not added. A window at (10, 20) in
    // a parent at (5, 5) below the root gives (15, 25).
    while (node->parent) {
        int hx, hy;
        HomePosition(node, hx, hy);
        ox += hx;
        oy += hy;
        node = node->parent;
    }
    return node;
}

Cbitmap *Cwindow::ToScreen(int &px, int &py)
{
    int ox, oy;
    Cbitmap *root = ScreenOrigin(ox, oy);
    px += ox;
    py += oy;
    return root;
}

void Cwindow::FromScreen(int &px, int &py)
{
    int ox, oy;
    ScreenOrigin(ox, oy);
    px -= ox;
    py -= oy;
}

void Cwindow::FromScreenEx(int &px, int &py)
{
    int ox, oy;
    GetScreenOriginEx(ox, oy);
    px -= ox;
    py -= oy;
}

namespace {

Cwindow *FindAt(Cwindow *window, int &px, int &py, bool home)
{
    // The point comes in relative to window and leaves relative to the window found; on null it is
    // unchanged.
    if (px < 0 || py < 0 || px >= window->width || py >= window->height)
        return nullptr;
    for (;;) {
        Cwindow *hit = nullptr;
        int hx = 0, hy = 0;
        for (Cbitmap *c = window->firstChild; c; c = c->nextSibling) {
            Cwindow *w = c->AsWindow();
            if (!w || w->IsHidden())
                continue;
            int cx = c->x, cy = c->y, cw = c->width, ch = c->height;
            if (home && c->geometry && c->geometry->count > 0) {
                const TGeometry &g = c->geometry->entries[0];
                cx = g.x;
                cy = g.y;
                cw = g.width;
                ch = g.height;
            }
            // Right and bottom edges are exclusive. For a child at (30, 10), the point (35, 12)
            // becomes (5, 2) and the search goes on among that child's children.
            if (px >= cx && px < cx + cw && py >= cy && py < cy + ch) {
                hit = w;   // later siblings lie on top
                hx = px - cx;
                hy = py - cy;
            }
        }
        if (!hit)
            return window;
        window = hit;
        px = hx;
        py = hy;
    }
}

} // namespace

Cwindow *Cwindow::FindWindowAt(int &px, int &py) { return FindAt(this, px, py, false); }

Cwindow *Cwindow::FindWindowAtHome(int &px, int &py) { return FindAt(this, px, py, true); }

// ---- text and help ------------------------------------------------------------------

void Cwindow::TypeText(const char16_t *text)
{
    // The event lives on the stack and only borrows the text, so a handler that needs either after
    // OnText returns has to copy it.
    TEvent event;
    event.type = kEventText;
    event.text = text;
    OnText(&event);
}

void Cwindow::TypeReal(const TBcdReal *real)
{
    char16_t text[FormatRealBufferSize];
    FormatRealFitText(text, real, 255, false, false);
    TypeText(text);
}

bool Cwindow::CopyText(TTextBuffer &buffer)
{
    // Unlike the event hooks, this one replaces the class's Copy entirely.
    return copyHook ? copyHook(this, buffer) : Copy(buffer);
}

void Cwindow::SetHelpTopic(int topic)
{
    // Stored as -1, the inherit value makes ShowHelpForWindow go on to the help function and then
    // the class topic.
    helpTopic = topic == kHelpInherit ? -1 : topic;
}

void Cwindow::DrawBitmapAt(int px, int py, const TBitmap *source, std::uint16_t key, int mode,
                           int alpha)
{
    if (source)
        DrawBitmap(px, py, source->width, source->height, source, 0, 0, source->width,
                   source->height, key, mode, alpha);
}

bool IsFocusWindow(const Cwindow *window)
{
    return g_desktop && window && g_desktop->Focus() == window;
}

void ShowHelpForWindow(Cwindow *window)
{
    if (!window)
        return;
    TUiServices &services = UiServices();
    // Topic 0 is a fixed topic too. A fixed topic ends the search even when no help service is
    // installed.
    if (window->helpTopic >= 0) {
        if (services.openHelp)
            services.openHelp(window->helpTopic);
        return;
    }
    if (window->helpFn && window->helpFn(window))
        return;
    if (services.openHelp)
        services.openHelp(window->GetHelpTopic());
}

// ---- expose -----------------------------------------------------------------------

namespace {

struct TExposeWalk {
    Cbitmap *node;
    TStateSerializer *serializer;
};

void ExposeSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *)
{
    auto &walk = *static_cast<TExposeWalk *>(data);
    int ox, oy;
    walk.node->ScreenOrigin(ox, oy);
    // Spans arrive in screen coordinates, while a node redraws in its own.
    TRedrawRequest request{x0 - ox, y0 - oy, x1 - ox, y1 - oy, walk.serializer};
    walk.node->RedrawArea(request);
}

// Depth first, each node before its children, siblings in list order.
void ExposeNode(Cbitmap *node, int ax0, int ay0, int ax1, int ay1, TStateSerializer &serializer)
{
    if (node->IsHidden())
        return;
    int ox, oy;
    node->ScreenOrigin(ox, oy);
    TExposeWalk walk{node, &serializer};
    node->ForEachVisibleSpan(ax0 - ox, ay0 - oy, ax1 - ox, ay1 - oy, &walk, ExposeSpan);
    for (Cbitmap *c = node->firstChild; c; c = c->nextSibling)
        ExposeNode(c, ax0, ay0, ax1, ay1, serializer);
}

} // namespace

void ExposeArea(Cwindow *cover, int x0, int y0, int x1, int y1, TStateSerializer &serializer)
{
    bool wasHidden = cover->IsHidden();
    // ExposeNode skips hidden nodes with all their children, which keeps the cover itself out of
    // the walk.
    cover->flags |= kFlagHidden;
    int ox, oy;
    Cbitmap *root = cover->ScreenOrigin(ox, oy);
    ExposeNode(root, x0 + ox, y0 + oy, x1 + ox, y1 + oy, serializer);
    // A cover that was hidden before stays hidden.
    if (!wasHidden)
        cover->flags &= ~kFlagHidden;
}

void Cwindow::SaveBackground()
{
    TStateSerializer measure = TStateSerializer::Measure();
    ExposeArea(this, 0, 0, width - 1, height - 1, measure);
    // Rounded up to whole 16-bit units: 7 measured bytes give a count of 4 and 8 bytes of room.
    const std::uint32_t count = (measure.Size() + 1) / 2;
    const TTransferBlock record = NewTransferBlock(count, 2 * std::size_t(count));
    // When no block could be made, an earlier savedRegion is kept.
    if (!record.bytes)
        return;
    if (savedRegion != kNoSavedData)
        std::free(savedRegion);
    savedRegion = record.bytes;
    // Data begins after the three count bytes. The room was fixed by the measuring walk, so each
    // RedrawArea must produce as many bytes now as it did then.
    TStateSerializer writer = TStateSerializer::Writer(record.bytes + 3, 2 * count);
    ExposeArea(this, 0, 0, width - 1, height - 1, writer);
}
