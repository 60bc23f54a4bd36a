// Listing a calculator that holds n items (half programs, half notes) into
// the content tree, beside a raw copy of the same bytes over a socket pair.
// The bytes are the calculator firmware's own answer to the content list
// request, made once; each listing run then carries them through a socket,
// the device layer's stream reassembly, the protocol's dispatch and the
// content model's storing into a freshly connected calculator, until the
// end of the list arrives. The calculator's making of its answer is
// measured apart. Items per second should not fall as n grows.
#include "bench/desktop/bench_application.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_protocol.h"
#include "source/device/tamsk_calculator.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kId = "vexa89";

std::vector<std::uint8_t> &Captured()
{
    static std::vector<std::uint8_t> bytes;
    return bytes;
}

// A calculator holding count items, its link ends capturing what it sends.
class CHoldingCalculator {
public:
    explicit CHoldingCalculator(int count)
    {
        SetHostFileRoot(m_root.path().toStdString());
        g_eventQueue = &m_queue;
        m_context.select();
        std::strcpy(m_context.System()->folderName, "Calc");
        m_context.System()->Start(false);
        for (int i = 0; i < count; ++i) {
            const std::u16string name = QStringLiteral("Item%1").arg(i).toStdU16String();
            if (i % 2 == 0) {
                m_context.storeNote(name, u"A note of a few words, as a class keeps them.");
                continue;
            }
            auto *program = new CProgram;
            program->Init(name.c_str(), true, nullptr, 0);
            if (!m_context.System()->AddProgram(program))
                continue;
            static const char16_t kText[] = u"EXPORT P()\nBEGIN\n  RETURN 6*7;\nEND;";
            program->SetText(DupWideText(kText, int(sizeof kText - 2)), true, false);
            program->SaveIfChanged();
        }
        m_context.detach();
        g_eventQueue = nullptr;
        SetHostFileRoot(".");
    }

    // The firmware's own answer to the content list request.
    std::vector<std::uint8_t> List()
    {
        SetHostFileRoot(m_root.path().toStdString());
        g_eventQueue = &m_queue;
        m_context.select();
        TLinkEnds ends;
        ends.connected = [] { return true; };
        ends.dataPending = [] { return 0; };
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int, int) {
            Captured().insert(Captured().end(), bytes, bytes + size);
            return size;
        };
        ends.receive = [](std::uint8_t *, std::uint32_t) -> std::uint32_t { return 0; };
        SetLinkEnds(ends);
        Captured().clear();
        LinkSendAllContent();
        ResetLinkEnds();
        m_context.detach();
        g_eventQueue = nullptr;
        SetHostFileRoot(".");
        return Captured();
    }

private:
    QTemporaryDir m_root;
    TEventQueue m_queue;
    CFirmwareContext m_context;
};

CHoldingCalculator &Holding(int count)
{
    static std::map<int, std::unique_ptr<CHoldingCalculator>> made;
    std::unique_ptr<CHoldingCalculator> &calculator = made[count];
    if (!calculator)
        calculator = std::make_unique<CHoldingCalculator>(count);
    return *calculator;
}

std::vector<std::uint8_t> ListingBytes(int count)
{
    static std::map<int, std::vector<std::uint8_t>> made;
    std::vector<std::uint8_t> &bytes = made[count];
    if (bytes.empty())
        bytes = Holding(count).List();
    return bytes;
}

// Messages the desktop would send, or a device would hand on: let go.
class Dropper : public Message_target {
public:
    void receive(int code, const std::string &, std::uint64_t param) override { drop_message(code, param); }
};

// The main window's part: whole messages to the protocol, what it finds to
// the content model.
class Desktop : public Message_target, public Calc_protocol_host {
public:
    explicit Desktop(CCalcTreeModel &model) : m_model(model) {}
    Calc_protocol *protocol = nullptr;
    bool listed = false;

    void receive(int code, const std::string &id, std::uint64_t param) override
    {
        if (code == MSG_RECEIVED)
            protocol->dispatch(id, payload_of<Device_data>(param));
        else
            drop_message(code, param);
    }
    int protocol_version(const std::string &id) override { return m_model.protocolVersion(id); }
    bool is_known_calculator(const std::string &) override { return true; }
    void set_protocol_version(const std::string &, int) override {}
    void show_status(const std::string &) override {}
    void on_short_message(const std::string &, std::uint8_t) override {}
    void on_content_list_done(const std::string &id) override
    {
        m_model.onContentListDone(id);
        listed = true;
    }
    void store_received_object(bool, const std::string &id, int type, const std::u16string &name,
                               const std::uint8_t *data, std::size_t size, const std::string &) override
    {
        m_model.storeReceivedObject(id, type, name, data, size, QString());
    }
    void store_poll_answer(const std::string &, const std::uint8_t *, std::size_t, std::uint32_t) override {}
    void add_poll_result(const std::string &, std::uint32_t) override {}
    void show_screen(const std::string &, const std::uint8_t *, std::size_t) override {}
    void toggle_help_request(const std::string &) override {}
    void add_chat_message(const std::string &, const std::u16string &) override {}
    void set_calculator_label(const std::string &, const std::u16string &) override {}
    void set_calculator_info(const std::string &, const Calc_info &) override {}
    void check_firmware_version(const std::string &) override {}

private:
    CCalcTreeModel &m_model;
};

// The bytes written into one end of a socket pair by a thread of their own
// while the other end is read in chunks, each handed to take.
template <typename Take>
void CopyThroughSocket(const std::vector<std::uint8_t> &bytes, Take take)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return;
    std::thread writer([&] {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(ends[0], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += std::size_t(n);
        }
        ::shutdown(ends[0], SHUT_WR);
    });
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(ends[1], chunk.data(), chunk.size());
        if (n <= 0)
            break;
        take(chunk.data(), std::size_t(n));
    }
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
}

void BM_RawSocketCopy(benchmark::State &state)
{
    const std::vector<std::uint8_t> bytes = ListingBytes(int(state.range(0)));
    std::vector<std::uint8_t> received;
    received.reserve(bytes.size());
    for (auto _ : state) {
        received.clear();
        CopyThroughSocket(bytes, [&](const std::uint8_t *data, std::size_t n) {
            received.insert(received.end(), data, data + n);
        });
    }
    if (received != bytes)
        state.SkipWithError("the copy differs");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_RawSocketCopy)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The calculator's side alone: the firmware making its answer.
void BM_CalculatorAnswersTheList(benchmark::State &state)
{
    const int count = int(state.range(0));
    CHoldingCalculator &calculator = Holding(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.List());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CalculatorAnswersTheList)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One listing's desktop: a fresh work folder and content model, and the
// calculator's device connected and opened in the tree (the list request
// it sends is dropped). Made and let go outside the timed part: removing
// the work folder's thousands of files is the benchmark's own tidying.
struct CListingRun {
    QTemporaryDir work;
    ContentFolders folders = makeContentFolders(work.path(), 1, false);
    std::unique_ptr<CCalcTreeModel> model = std::make_unique<CCalcTreeModel>();
    Dropper dropper;
    Desktop desktop{*model};
    Calc_protocol protocol{&dropper, &desktop};
    std::unique_ptr<Device> device;

    CListingRun()
    {
        SetHostFileRoot(folders.calculators.toStdString());
        model->setFolders(folders);
        desktop.protocol = &protocol;
        model->setLink(&protocol);
        model->addCalculator(kId, false, false);
        model->setCalculatorName(kId, QStringLiteral("Class"));
        model->setCalculatorInfo(kId, 0, 0, 1, QString(), QStringLiteral("SN"));
        device.reset(Tamsk_calculator::create(kId, &desktop, &dropper, &dropper));
        auto *arrived = new Device_arrived(16, 0, 0, &dropper);
        arrived->add_ref();
        device->handle_message(MSG_DEVICE_ARRIVED, param_of(arrived));
        model->onItemExpanded(model->findCalculator(kId)->index());
    }
    ~CListingRun()
    {
        model.reset();
        SetHostFileRoot(".");
    }
};

void BM_ListIntoContentTree(benchmark::State &state)
{
    Application();
    const int count = int(state.range(0));
    const std::vector<std::uint8_t> bytes = ListingBytes(count);
    int items = 0;
    bool listed = true;
    std::unique_ptr<CListingRun> run;
    for (auto _ : state) {
        state.PauseTiming();
        run = std::make_unique<CListingRun>();
        state.ResumeTiming();

        CopyThroughSocket(bytes, [&](const std::uint8_t *data, std::size_t n) {
            auto *chunk = new Device_data(n);
            std::memcpy(chunk->bytes(), data, n);
            chunk->add_ref();
            run->device->handle_message(MSG_RECEIVED, param_of(chunk));
        });

        state.PauseTiming();
        // What the copy still writes goes on behind the list, as it does in
        // the program; it ends before the next run.
        FlushHostFiles();
        const CCalcTreeModelItem *calc = run->model->findCalculator(kId);
        items = calc->group(GroupPrograms)->rowCount() + calc->group(GroupNotes)->rowCount();
        listed = listed && run->desktop.listed;
        run.reset();
        state.ResumeTiming();
    }
    if (!listed)
        state.SkipWithError("the end of the list did not arrive");
    else if (items != count)
        state.SkipWithError("items are missing from the tree");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ListIntoContentTree)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
