/*
 * Finds out when a started program's window is mapped, drawn and gone, by watching the X root
 * window. The caller takes a picture of the screen with Remember() before the start, names the
 * process with Follow(), then calls Poll() again and again. Poll() passes events to Handle(),
 * which lets Consider() pick the window by its process id; from then on Differs() compares a few
 * rows with the picture until one has changed. A problem with the display is kept in m_problem,
 * after which Remember() and Poll() do nothing.
 */
#include "bench/startup/window_watch.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// xcb hands out replies allocated with malloc, so they must be released with free, not delete.
struct TFree {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

// Rows of the window compared with the screen before: a drawn window
// differs in them from the background it covers.
constexpr int kSampleRows[] = {4, 3, 2};
constexpr auto kConnectWait = std::chrono::seconds(10);

} // namespace

CWindowWatch::CWindowWatch()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        m_problem = "no X display (DISPLAY is unset): run it under xvfb-run -a, as scripts/bench.sh does";
        return;
    }
    // A server that is starting or resetting refuses for a moment.
    int screenNumber = 0;
    const auto limit = TClock::now() + kConnectWait;
    for (;;) {
        // xcb_connect returns a connection object even when it fails, so the error is asked for
        // separately and the failed object still has to be disconnected.
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (!xcb_connection_has_error(m_connection))
            break;
        xcb_disconnect(m_connection);
        // Cleared so that the destructor does not disconnect the same object again.
        m_connection = nullptr;
        if (TClock::now() > limit) {
            m_problem = std::string("the X display ") + display + " cannot be reached";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps to the screen that the display name selects, whose number xcb_connect filled in.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        m_problem = "the X display has no screen";
        return;
    }
    m_root = screens.data->root;
    m_screenWidth = screens.data->width_in_pixels;
    m_screenHeight = screens.data->height_in_pixels;

    static const char kPid[] = "_NET_WM_PID";
    // The length leaves out the closing null. The 0 before it asks the server to create the atom
    // if no client has done so yet.
    TReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof kPid - 1, kPid), nullptr));
    // With 0 here Consider() accepts no window.
    m_pidAtom = atom ? atom->atom : 0;
    // Windows made and mapped on the root: another client may select these
    // too, unlike a window manager's redirection.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests; without the flush the selection might not reach the server before the
    // program starts.
    xcb_flush(m_connection);
}

CWindowWatch::~CWindowWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void CWindowWatch::Remember()
{
    if (!m_problem.empty())
        return;
    TReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, std::uint16_t(m_screenWidth),
                      std::uint16_t(m_screenHeight), ~0u),
        nullptr));
    // The old picture is dropped even when the new one fails. The stride of 0 then makes Differs()
    // return false.
    m_before.clear();
    m_beforeStride = 0;
    if (!image || m_screenHeight <= 0)
        return;
    const std::uint8_t *data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    m_before.assign(data, data + length);
    // Bytes per row, padding included: a 1280 x 1024 screen with 5242880 bytes of image gives
    // 5120.
    m_beforeStride = length / m_screenHeight;
}

// Resets the state for the next program, so one watch can serve many starts. The times and the
// rectangle keep their old values until a new window is found.
void CWindowWatch::Follow(pid_t pid)
{
    m_pid = pid;
    m_window = 0;
    m_drawn = false;
    m_gone = false;
}

void CWindowWatch::Poll(int milliseconds)
{
    if (!m_problem.empty())
        return;
    xcb_flush(m_connection);
    // Events already read while waiting for a reply are not on the socket.
    xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection);
    if (!event) {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Waits at most the given time and returns early when the server sends something.
        poll(&fd, 1, milliseconds);
        event = xcb_poll_for_event(m_connection);
    }
    // Takes all waiting events before the screen is compared, so a window mapped just now is
    // already looked at in this call.
    for (; event; event = xcb_poll_for_event(m_connection)) {
        Handle(event);
        std::free(event);
    }
    // Compares only until the first difference, so the drawn time is set once per program. Its
    // precision depends on how often the caller polls.
    if (m_window && !m_drawn && Differs()) {
        m_drawn = true;
        m_drawnAt = TClock::now();
    }
    if (xcb_connection_has_error(m_connection))
        m_problem = "the X display went away";
}

void CWindowWatch::Handle(const void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    // The top bit marks events sent by another client; it is masked out so that these are handled
    // alike.
    switch (event->response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
        const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        // Its own map is seen too when a window manager maps it inside a
        // frame of its own.
        if (created->parent == m_root && !created->override_redirect) {
            // Selecting on the window itself also brings its destroy event after a window manager
            // has moved it into a frame, where the root's selection no longer covers it.
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &mask);
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        // Override-redirect windows, such as menus and tooltips, are not taken for the program's
        // main window.
        if (!mapped->override_redirect)
            Consider(mapped->window);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        if (m_window && destroyed->window == m_window)
            m_gone = true;
        break;
    }
    default:
        // Errors of windows that went before they were selected, and the rest.
        break;
    }
}

// Takes the first mapped window whose process id is the followed one. Later calls return at once,
// so a second map event for the same window does not move its time.
void CWindowWatch::Consider(std::uint32_t window)
{
    if (m_window || !m_pidAtom)
        return;
    TReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The id must be one 32-bit value; a window without the property yields an empty reply and is
    // passed over.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(property.get()), sizeof pid);
    if (pid_t(pid) != m_pid)
        return;
    m_window = window;
    // Taken before the two requests below, so that their round trips are not counted.
    m_mappedAt = TClock::now();

    TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the window's corner is translated to root coordinates.
    TReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (geometry && place) {
        m_left = place->dst_x;
        m_top = place->dst_y;
        m_width = geometry->width;
        m_height = geometry->height;
    } else {
        // With no width, Differs() has no columns to compare and returns false.
        m_width = m_height = 0;
    }
}

bool CWindowWatch::Differs()
{
    // Clips the window to the screen: one at 100 with width 1000 on a screen 800 wide is compared
    // from 100 to 800.
    const int left = std::max(m_left, 0);
    const int right = std::min(m_left + m_width, m_screenWidth);
    if (right <= left || m_beforeStride <= 0)
        return false;
    // A stride of 5120 on a 1280 pixel wide screen gives 4.
    const int bytesPerPixel = m_beforeStride / std::max(m_screenWidth, 1);
    for (const int part : kSampleRows) {
        // For a window at 100 with height 600 these are the rows 250, 300 and 400.
        const int y = m_top + m_height / part;
        if (y < 0 || y >= m_screenHeight)
            continue;
        TReply<xcb_get_image_reply_t> row(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(left), std::int16_t(y),
                          std::uint16_t(right - left), 1, ~0u),
            nullptr));
        if (!row)
            continue;
        const std::size_t bytes = std::size_t(right - left) * std::size_t(bytesPerPixel);
        // The row's place in the remembered picture: row 250, left 100 and 4 bytes per pixel give
        // 250 * 5120 + 400 = 1280400.
        const std::size_t at = std::size_t(y) * std::size_t(m_beforeStride) + std::size_t(left) * bytesPerPixel;
        // Keeps the comparison inside both buffers; a row that does not fit is left out.
        if (std::size_t(xcb_get_image_data_length(row.get())) < bytes || at + bytes > m_before.size())
            continue;
        if (std::memcmp(xcb_get_image_data(row.get()), m_before.data() + at, bytes) != 0)
            return true;
    }
    return false;
}
