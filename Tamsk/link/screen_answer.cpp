/*
 * Turns the desktop's pixels into one framed answer and sends it. The mode number picks a pixel
 * reader and an encoder, which write the body from byte 9 of the encoder's output buffer. The nine
 * bytes before it are filled in last, because the length and the CRC depend on the finished body.
 * One static encoder keeps the previous image between calls, so what a mode 4-7 answer holds
 * depends on the answers built before it.
 */
#include "Tamsk/link/screen_answer.h"

#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/crc16.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

constexpr int kModeFirstImage = 4;
constexpr int kModeFirstWhole = 8;

// Among the image modes bit 1 marks the half screen: 6, 7, 10 and 11 have it, 4, 5, 8 and 9 do
// not.
bool IsHalfMode(int mode) { return mode == 2 || mode == 3 || (mode >= 4 && (mode & 2)); }

} // namespace

TScreenEncoder &LinkScreenEncoder()
{
    static TScreenEncoder encoder;
    return encoder;
}

std::size_t LinkBuildScreenAnswer(TScreenEncoder &encoder, int mode, const std::uint16_t *screen, int width,
                                  int height, const std::uint16_t (&reference)[3])
{
    if (mode < 0 || mode > ScreenModeLast || !screen)
        return 0;
    std::size_t size;
    if (mode < kModeFirstImage) {
        if (mode == 0) {
            CFullScreenReader reader(screen, width, height);
            size = LinkEncodeRuns(encoder, ScreenAnswerHeadSize, reader);
        } else if (mode == 1) {
            C2bppPixelReader<CFullScreenReader> reader(screen, width, height, reference);
            size = LinkEncodeRuns(encoder, ScreenAnswerHeadSize, reader);
        } else if (mode == 2) {
            CHalfScreenReader reader(screen, width, height);
            size = LinkEncodeRuns(encoder, ScreenAnswerHeadSize, reader);
        } else {
            C2bppPixelReader<CHalfScreenReader> reader(screen, width, height, reference);
            size = LinkEncodeRuns(encoder, ScreenAnswerHeadSize, reader);
        }
    } else {
        // Bit 0 picks the palette: mode 7 is a half-screen palette image that may be cut to the
        // changed rectangle.
        const int depth = mode & 1 ? ScreenDepthPalette : ScreenDepthWords;
        const bool whole = mode >= kModeFirstWhole;
        if (IsHalfMode(mode)) {
            CHalfScreenReader reader(screen, width, height);
            size = LinkEncodeImage(encoder, depth, ScreenAnswerHeadSize, reader, whole);
        } else {
            CFullScreenReader reader(screen, width, height);
            size = LinkEncodeImage(encoder, depth, ScreenAnswerHeadSize, reader, whole);
        }
    }
    // Size 0 means no PNG was made, so there is no body to frame.
    if (size)
        LinkFinishScreenAnswer(mode, size, encoder.output.data());
    return size;
}

void LinkFinishScreenAnswer(int mode, std::size_t size, std::uint8_t *buffer)
{
    buffer[0] = LinkScreen;
    buffer[1] = static_cast<std::uint8_t>(GetLinkProtocolVersion());
    WriteBigEndian32(buffer + 2, static_cast<std::uint32_t>(size - LINK_HEAD_SIZE));
    buffer[8] = static_cast<std::uint8_t>(mode);
    // The CRC runs from the mode byte to the end, so byte 8 must be stored first. Bytes 0-7 lie
    // outside it, so filling the head a second time gives the same CRC.
    const std::uint16_t crc = CalcCrc16(buffer + 8, size - 8);
    buffer[6] = static_cast<std::uint8_t>(crc >> 8);
    buffer[7] = static_cast<std::uint8_t>(crc);
}

void LinkEncodeScreen(int mode)
{
    if (!g_desktop || !g_desktop->ScreenPixels())
        return;
    const TCalcSettings &settings = g_system ? g_system->settings : DefaultCalcSettings();
    const std::uint16_t reference[3] = {settings.themeColours[0], settings.themeColours[1],
                                        settings.themeColours[2]};
    TScreenEncoder &encoder = LinkScreenEncoder();
    const std::size_t size = LinkBuildScreenAnswer(encoder, mode, g_desktop->ScreenPixels(), g_desktop->width,
                                                   g_desktop->height, reference);
    // The buffer never shrinks and may be longer than this answer, so size, not the vector's
    // length, bounds what is sent.
    if (size)
        LinkSendScreen(mode, size, encoder.output.data());
}

void LinkSendScreen(int mode, std::size_t size, std::uint8_t *buffer)
{
    LinkFinishScreenAnswer(mode, size, buffer);
    LinkSend(buffer, size);
}
