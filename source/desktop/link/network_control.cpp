/*
 * Starts the classroom network by posting messages to the device layer and remembers which dongle
 * was told to run it. An arriving dongle first gets the device table. After that it either scans,
 * with the free channel coming back through on_channel_not_occupied, or starts at once on the
 * stored channel. Both routes end in start_rf_network, which sets m_dongleId;
 * applyWirelessSettings needs that id to run the arrival steps again.
 */
#include "source/desktop/link/network_control.h"

#include "source/desktop/shell/main_window.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"

#include <algorithm>

namespace {

constexpr int kPendingTxMessageMs = 1000;

} // namespace

std::wstring networkNameForDongle(const QString &ssid)
{
    // A 30-unit name is cut to 23. If units 22 and 23 (from 0) form a surrogate pair, the cut
    // would split it, so only 22 units are kept.
    qsizetype units = std::min<qsizetype>(ssid.size(), kNetworkNameMaxUnits);
    // Half a character would reach the calculators as a broken name.
    if (units > 0 && units < ssid.size() && ssid.at(units - 1).isHighSurrogate() &&
        ssid.at(units).isLowSurrogate())
        --units;
    return ssid.left(units).toStdWString();
}

// The mask wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
std::uint8_t channelByteOf(int storedChannel) { return std::uint8_t(storedChannel & 0xFF); }

void postDongleSetup(Message_target *deviceManager, const std::string &dongleId, const Device_table &table,
                     bool channelAutoSelect)
{
    // Only the table's address travels, packed into the 64-bit parameter.
    deviceManager->receive(MSG_RF_DEVICE_TABLE, dongleId,
                           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&table)));
    if (channelAutoSelect)
        deviceManager->receive(MSG_RF_SCAN, dongleId, 0);
}

void postNetworkStart(Message_target *deviceManager, const std::string &dongleId, std::uint8_t channel,
                      const QString &ssid)
{
    auto network = make_ref<SSID>();
    network->channel = channel;
    network->name = networkNameForDongle(ssid);
    post_payload(deviceManager, MSG_RF_START_NETWORK, dongleId, std::move(network));
}

// --- The main window's side ---

void CLindekApp::onDongleArrived(const std::string &deviceId)
{
    if (!m_deviceLayer)
        return;
    // The table belongs to the device layer, which outlives every device.
    postDongleSetup(m_deviceLayer->device_manager(), deviceId, m_deviceLayer->device_table(),
                    m_settings.channelAutoSelect);
    if (!m_settings.channelAutoSelect)
        start_rf_network(deviceId, channelByteOf(m_settings.channel));
}

void CLindekApp::start_rf_network(const std::string &deviceId, std::uint8_t channel)
{
    if (!m_deviceLayer)
        return;
    postNetworkStart(m_deviceLayer->device_manager(), deviceId, channel, m_settings.ssid);
    // Remembered once the start is posted, without waiting for an answer from the dongle.
    m_dongleId = deviceId;
}

void CLindekApp::on_channel_not_occupied(const std::string &deviceId, std::uint8_t channel)
{
    start_rf_network(deviceId, channel);
}

void CLindekApp::on_rf_tx_buffer_notify(const std::string &, std::uint64_t pending)
{
    m_pendingTx = pending;
    showStatusMessage(QStringLiteral("Pending_tx_data: %1").arg(pending), kPendingTxMessageMs);
}

void CLindekApp::applyWirelessSettings(const WirelessSettings &chosen)
{
    // Compared before the assignments below, which would make the old and new settings equal.
    const bool restart = wirelessRestartNeeded(m_settings, chosen);
    m_settings.channelAutoSelect = chosen.channelAutoSelect;
    m_settings.channel = chosen.channel;
    m_settings.ssid = chosen.ssid;
    // A dongle still looking for its first channel has no network yet.
    if (restart && !m_dongleId.empty())
        onDongleArrived(m_dongleId);
}
