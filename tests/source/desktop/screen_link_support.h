// Shared by the tests of the screen windows: a content model of connected
// calculators whose link records what the windows send, and screen images
// as a calculator encodes them.
#pragma once

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/recording_target.h"

#include "Tamsk/link/screen_answer.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// A 320 x 240 screen of words: stripes of the colour, so that every image
// mode has something to tell apart.
inline std::vector<std::uint16_t> stripedScreen(std::uint16_t colour)
{
    std::vector<std::uint16_t> screen(std::size_t{320} * 240, 0x7FFF);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if ((x / 16 + y / 12) % 2 == 0)
                screen[std::size_t(y) * 320 + std::size_t(x)] = colour;
    return screen;
}

// The image (mode byte first) that a calculator answers in the mode.
inline std::vector<std::uint8_t> screenImage(int mode, const std::vector<std::uint16_t> &screen)
{
    TScreenEncoder encoder;
    const std::uint16_t reference[3] = {0x0000, 0x7FFF, 0x4210};
    const std::size_t size = LinkBuildScreenAnswer(encoder, mode, screen.data(), 320, 240, reference);
    if (size <= ScreenAnswerHeadSize - 1)
        return {};
    LinkFinishScreenAnswer(mode, size, encoder.output.data());
    return {encoder.output.begin() + (ScreenAnswerHeadSize - 1), encoder.output.begin() + std::ptrdiff_t(size)};
}

// A connected model with calculators "dev-1", "dev-2", ... named as given;
// what reaches the link is read back as "screen:<id>:<mode>",
// "chat:<id>:<bytes of text>", "busy:<id>:<value>" and "object:<id>".
class RecordedCalculators {
public:
    RecordedCalculators() { model.setLink(&protocol); }
    ~RecordedCalculators() { model.clear(); }

    CCalcTreeModelItem *add(const QString &name)
    {
        const std::string id = "dev-" + std::to_string(model.rowCount() + 1);
        model.addCalculator(id, true, false);
        model.setCalculatorName(id, name);
        manager.release_all();
        return model.findCalculator(id);
    }
    QStringList sent()
    {
        QStringList out;
        for (const Recorded_message &m : manager.messages()) {
            const QString id = QString::fromStdString(m.device_id);
            if (m.code == MSG_LINK_BUSY) {
                out << QStringLiteral("busy:%1:%2").arg(id).arg(m.param);
                continue;
            }
            if (m.code != MSG_SEND)
                continue;
            Device_data *data = payload_of<Device_data>(m.param);
            const std::uint8_t *bytes = data->bytes();
            if (bytes[0] == CMD_SCREEN)
                out << QStringLiteral("screen:%1:%2").arg(id).arg(bytes[1]);
            else if (bytes[0] == CMD_CHAT_MESSAGE)
                out << QStringLiteral("chat:%1").arg(id);
            else if (bytes[0] == CMD_OBJECT)
                out << QStringLiteral("object:%1").arg(id);
            else if (bytes[0] == CMD_REQUEST_OBJECT)
                out << QStringLiteral("request:%1").arg(id);
            else
                out << QStringLiteral("command:%1:%2").arg(id).arg(bytes[0]);
        }
        manager.release_all();
        return out;
    }

    Recording_target manager;
    Recording_host host;
    Calc_protocol protocol{&manager, &host};
    CCalcTreeModel model;
};
