// The main window's side of the device layer: the events its threads post,
// devices that come and go (a calculator that leaves is named in the status
// bar), the device layer's error reports shown to the user, messages from
// calculators handed to the protocol's dispatcher, the wireless dongle's
// reports, and what the protocol asks of the window and its content models.
#include "source/desktop/link/device_events.h"

#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/polls/poll_result_items.h"
#include "source/desktop/polls/poll_sender.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/update/firmware_update.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "source/device/ref.h"
#include "source/device/usb/usb_manager.h"
#include "source/device/wireless/rf_dongle.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

constexpr int kDeviceKindCalculator = 16;
constexpr int kDeviceKindDongle = 112;
const QString kDeviceErrorBox = QStringLiteral("deviceErrorBox");

// A connected calculator's name as the tree shows it, without the mark of
// a list being loaded; empty for an id the model does not list.
QString calculatorName(const CCalcTreeModel &model, const std::string &deviceId)
{
    const CCalcTreeModelItem *item = model.findCalculator(deviceId);
    if (!item || item == model.rootItem())
        return QString();
    QString name = item->text();
    if (name.endsWith(QLatin1String(BusyMarker)))
        name.chop(int(sizeof BusyMarker) - 1);
    return name;
}

// A connection listed under the stand-in name: it has not answered yet, and
// is no calculator the user knows of.
bool unanswered(const CCalcTreeModel &model, const std::string &deviceId)
{
    const CCalcTreeModelItem *item = model.findCalculator(deviceId);
    return item && item != model.rootItem() && !item->infoReceived;
}

void showDeviceError(CLindekApp &app, const std::string &deviceId, const QString &text)
{
    // A connected calculator's trouble goes to the status bar under its
    // name (it usually leaves right after); a device that could not be
    // opened at all (no permission, no usable reports) needs the user's
    // hand: a box, one at a time. A connection that never answered is no
    // calculator to the user, and its trouble is not told under the
    // stand-in name its row showed.
    if (unanswered(*app.contentModel(), deviceId) || app.answerWait().isSetAside(deviceId))
        return;
    const QString name = calculatorName(*app.contentModel(), deviceId);
    if (!name.isEmpty()) {
        app.showStatusMessage(name + QStringLiteral(": ") + text, 0);
        return;
    }
    app.showStatusMessage(text, 0);
    if (app.findChild<QMessageBox *>(kDeviceErrorBox, Qt::FindDirectChildrenOnly))
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, trSid("Vexa Linkdesk", 2035), text, QMessageBox::Ok, &app);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(kDeviceErrorBox);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

CMessageEvent::CMessageEvent(int code, std::string deviceId, std::uint64_t param)
    : QEvent(kType), m_code(code), m_deviceId(std::move(deviceId)), m_param(param)
{
}

CMessageEvent::~CMessageEvent()
{
    if (!m_taken)
        drop_message(m_code, m_param);
}

std::uint64_t CMessageEvent::takeParam()
{
    m_taken = true;
    return m_param;
}

void clockBytesOf(const QDateTime &when, std::uint8_t (&out)[6])
{
    // Date and time of one instant: read apart they may straddle midnight.
    const QDate date = when.date();
    const QTime time = when.time();
    const int fields[6] = {date.year() - 2000, date.month(), date.day(), time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 6; ++i)
        out[i] = std::uint8_t(fields[i] & 0xFF);
}

void CLindekApp::customEvent(QEvent *event)
{
    if (event->type() != CMessageEvent::kType) {
        QMainWindow::customEvent(event);
        return;
    }
    auto *message = static_cast<CMessageEvent *>(event);
    switch (message->code()) {
    case MSG_DEVICE_ARRIVED:
    case MSG_DEVICE_DEPARTED:
    case MSG_DEVICE_ERROR:
    case MSG_RECEIVED:
    case MSG_RF_CHANNEL:
    case MSG_RF_FW_VERSION:
    case MSG_RF_TX_PENDING:
        break;
    default:
        // Ignored; its payload goes back with the event.
        return;
    }
    const int code = message->code();
    const std::string deviceId = message->deviceId();
    const std::uint64_t param = message->takeParam();
    try {
        handleMessageEvent(code, deviceId, param);
    } catch (const std::runtime_error &error) {
        showIoError(QString::fromUtf8(error.what()));
    }
}

void CLindekApp::handleMessageEvent(int code, const std::string &deviceId, std::uint64_t param)
{
    switch (code) {
    case MSG_DEVICE_ARRIVED: onDeviceArrived(deviceId, payload_of<Device_arrived>(param)); break;
    case MSG_DEVICE_DEPARTED: onDeviceDeparted(deviceId); break;
    case MSG_DEVICE_ERROR: {
        const Ref<Device_error> error = take_param<Device_error>(param);
        if (error)
            showDeviceError(*this, deviceId, QString::fromStdString(error->text));
        break;
    }
    case MSG_RECEIVED: dispatchCalcMessage(deviceId, payload_of<Device_data>(param)); break;
    case MSG_RF_CHANNEL: start_rf_network(deviceId, std::uint8_t(param & 0xFF)); break;
    case MSG_RF_FW_VERSION: {
        const Ref<RF_fw_version> version = take_param<RF_fw_version>(param);
        m_dongleFirmwareVersion = version ? version->text : std::string();
        break;
    }
    case MSG_RF_TX_PENDING: on_rf_tx_buffer_notify(deviceId, param); break;
    default: drop_message(code, param); break;
    }
}

void CLindekApp::showIoError(const QString &text)
{
    // One box at a time: a device that keeps failing must not stack boxes.
    if (m_ioErrorBox) {
        showStatusMessage(text, 0);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("IO Error"), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    m_ioErrorBox = box;
    box->show();
}

void CLindekApp::dispatchCalcMessage(const std::string &deviceId, Device_data *message)
{
    if (!m_protocol) {
        if (message)
            message->release();
        return;
    }
    m_protocol->dispatch(deviceId, message);
}

void CLindekApp::onDeviceArrived(const std::string &deviceId, Device_arrived *arrived)
{
    const Ref<Device_arrived> hold = Ref<Device_arrived>::adopt(arrived);
    if (!arrived)
        return;
    if (arrived->kind == kDeviceKindCalculator) {
        const bool viaUsb = dynamic_cast<USB_manager *>(arrived->io_manager) != nullptr;
        const bool viaWireless = dynamic_cast<RF_dongle *>(arrived->io_manager) != nullptr;
        m_contentModel->addCalculator(deviceId, viaUsb, viaWireless);
        m_messagesDock->setSendEnabled(m_contentModel->rowCount());
        m_answerWait.start(deviceId, viaUsb, viaWireless);
    } else if (arrived->kind == kDeviceKindDongle) {
        onDongleArrived(deviceId);
    }
}

void CLindekApp::onDeviceDeparted(const std::string &deviceId)
{
    if (!m_dongleId.empty() && deviceId == m_dongleId) {
        m_dongleId.clear();
        m_dongleFirmwareVersion.clear();
        return;
    }
    m_answerWait.forget(deviceId);
    // One that never answered was never a calculator to the user: it goes
    // without a word.
    const QString name =
        unanswered(*m_contentModel, deviceId) ? QString() : calculatorName(*m_contentModel, deviceId);
    closeProjectorOf(deviceId);
    // Unsaved edits in its windows are kept aside before the windows close
    // with its items; whether they go to the content folder is asked once
    // the calculator is gone.
    const QTemporaryDir kept((m_folders.temp.isEmpty() ? QDir::tempPath() : m_folders.temp) +
                             QStringLiteral("/VXKE_XXXXXX"));
    const QStringList edited = name.isEmpty() || !kept.isValid()
                                   ? QStringList()
                                   : keepEditsBelow(m_contentModel->findCalculator(deviceId), kept.path());
    m_contentModel->removeCalculator(deviceId);
    m_messagesDock->setSendEnabled(m_contentModel->rowCount());
    if (name.isEmpty())
        return;
    // Said once, with the reason when the device layer gave one.
    const QString shown = statusBar()->currentMessage();
    const QString reason = shown.startsWith(name + QStringLiteral(": ")) ? shown.mid(name.size() + 2) : QString();
    showStatusMessage(reason.isEmpty() ? QStringLiteral("%1 was disconnected").arg(name)
                                       : QStringLiteral("%1 was disconnected: %2").arg(name, reason),
                      0);
    if (!edited.isEmpty())
        offerKeptEdits(name, edited, kept.path(), m_folders.content);
}

void CLindekApp::onAnswerWaitEnded(const std::string &deviceId)
{
    if (!unanswered(*m_contentModel, deviceId))
        return;
    closeProjectorOf(deviceId);
    m_contentModel->removeCalculator(deviceId);
    m_messagesDock->setSendEnabled(m_contentModel->rowCount());
    m_answerWait.setAside(deviceId);
    showStatusMessage(QStringLiteral("The calculator at %1 did not answer within %2 s; it is listed once it answers")
                          .arg(QString::fromStdString(deviceId))
                          .arg(m_answerWait.waitMs() / 1000.0),
                      0);
}

void CLindekApp::setLinkBusy(const std::string &deviceId, int value)
{
    if (m_protocol)
        m_protocol->set_link_busy(deviceId, value);
}

// --- What the protocol asks of the window and its models ---

int CLindekApp::protocol_version(const std::string &id) { return m_contentModel->protocolVersion(id); }

bool CLindekApp::is_known_calculator(const std::string &id)
{
    const CCalcTreeModelItem *item = m_contentModel->findCalculator(id);
    return item && item != m_contentModel->rootItem();
}

void CLindekApp::set_protocol_version(const std::string &id, int version)
{
    if (CCalcTreeModelItem *item = m_contentModel->findCalculator(id))
        item->protocolVersion = version;
}

void CLindekApp::show_status(const std::string &text) { showStatusMessage(QString::fromStdString(text), 0); }

void CLindekApp::on_short_message(const std::string &id, std::uint8_t byte) { m_contentModel->onShortMessage(id, byte); }

void CLindekApp::on_content_list_done(const std::string &id) { m_contentModel->onContentListDone(id); }

void CLindekApp::store_received_object(bool to_local, const std::string &id, int type, const std::u16string &name,
                                       const std::uint8_t *data, std::size_t size, const std::string &text)
{
    (to_local ? m_localModel : m_contentModel)->storeReceivedObject(id, type, name, data, size,
                                                                    QString::fromStdString(text));
}

// A calculator's answer to a poll goes into the poll's result file.
void CLindekApp::store_poll_answer(const std::string &id, const std::uint8_t *data, std::size_t size,
                                   std::uint32_t answer)
{
    filePollAnswer(*m_contentModel, m_pollRegistry, id, answer, data, size);
}

// The answer was filed: the poll's Results item, and its open window, show it.
void CLindekApp::add_poll_result(const std::string &, std::uint32_t answer)
{
    updatePollResult(*m_localModel, m_pollRegistry, resultIdOf(answer));
}

void CLindekApp::show_screen(const std::string &id, const std::uint8_t *image, std::size_t size)
{
    routeScreen(id, image, size);
}

// An empty chat message from a calculator: its help request.
void CLindekApp::toggle_help_request(const std::string &id)
{
    if (!is_known_calculator(id))
        return;
    monitorWindow()->helpRequested(QString::fromStdString(id));
    if (m_monitorDock->isHidden())
        m_monitorDock->show();
}

void CLindekApp::check_firmware_version(const std::string &id)
{
    // Asked once the message that brought the information is handled.
    QMetaObject::invokeMethod(this, [this, id] { OfferFirmwareUpdate(calcTransfer(), id); }, Qt::QueuedConnection);
}

void CLindekApp::set_calculator_label(const std::string &id, const std::u16string &name)
{
    // Its row left while it did not answer: it is listed now that it does.
    bool viaUsb = false, viaWireless = false;
    if (!is_known_calculator(id) && m_answerWait.takeBack(id, viaUsb, viaWireless)) {
        m_contentModel->addCalculator(id, viaUsb, viaWireless);
        m_messagesDock->setSendEnabled(m_contentModel->rowCount());
    }
    m_contentModel->setCalculatorName(id, QString::fromStdU16String(name));
    // Its leaving is no longer news once it is back; why it left still is.
    const QString shown = calculatorName(*m_contentModel, id);
    const QString said = statusBar()->currentMessage();
    const QString left = shown + QStringLiteral(" was disconnected");
    if (shown.isEmpty())
        return;
    if (said == left)
        showStatusMessage(QStringLiteral("%1 is connected again").arg(shown), 0);
    else if (said.startsWith(left + QStringLiteral(": ")))
        showStatusMessage(QStringLiteral("%1 is connected again (it was disconnected: %2)")
                              .arg(shown, said.mid(left.size() + 2)),
                          0);
}

void CLindekApp::set_calculator_info(const std::string &id, const Calc_info &info)
{
    m_contentModel->setCalculatorInfo(id, info.version_low, info.version_high, int(info.revision),
                                      QString::fromLatin1(info.text), QString::fromLatin1(info.model));
}

void CLindekApp::add_chat_message(const std::string &id, const std::u16string &text)
{
    const CCalcTreeModelItem *item = m_contentModel->findCalculator(id);
    if (!item || item == m_contentModel->rootItem())
        return;
    // The name without the mark of a list being loaded: names never hold a dot.
    QString name = item->name();
    if (name.endsWith(QLatin1String(BusyMarker)))
        name.chop(int(sizeof BusyMarker) - 1);
    m_messagesDock->show();
    m_messagesDock->appendMessage(name, QString::fromStdU16String(text));
}
