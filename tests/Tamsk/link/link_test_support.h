// A calculator for the link's unit tests: a started firmware context in a
// folder of its own under the test output, and link ends over two in-memory
// streams (what the PC sends, what the calculator sent, message by
// message). Builders make the PC's messages byte by byte.
#pragma once

#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/host_root.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The in-memory link: the calculator reads `input`, and every USBSend is
// one entry of `sent`.
struct TMemoryLink {
    // Push appends at the back and the receive end pops from the front, so messages pushed in a
    // row are read in order, and a message read in part leaves its rest here for the next read.
    std::deque<std::uint8_t> input;
    std::vector<Bytes> sent;
    std::vector<int> timeouts;  // the time-out of each entry of `sent`
    std::size_t received = 0;   // bytes the calculator read

    // The ends are lambdas without captures, so they find their link through Current(). The link
    // installed last serves all traffic and has to outlive its use by the ends.
    void Install()
    {
        Current() = this;
        TLinkEnds ends;
        ends.connected = [] { return true; };
        ends.dataPending = [] { return static_cast<int>(Current()->input.size()); };
        // Each call adds one entry to `sent` and one to `timeouts`, so the same index in both
        // means the same send. It reports the full size, so a sender sees no short write; the
        // fourth argument is ignored.
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int timeoutMs, int) {
            Current()->sent.emplace_back(bytes, bytes + size);
            Current()->timeouts.push_back(timeoutMs);
            return size;
        };
        // Never waits: with 3 bytes queued and 10 asked for, it copies 3 and returns 3, and on an
        // empty queue it returns 0.
        ends.receive = [](std::uint8_t *buffer, std::uint32_t n) {
            std::uint32_t i = 0;
            for (; i < n && !Current()->input.empty(); ++i) {
                buffer[i] = Current()->input.front();
                Current()->input.pop_front();
            }
            Current()->received += i;
            return i;
        };
        SetLinkEnds(ends);
    }
    void Push(const Bytes &bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
    // Returns a reference to the pointer, so that Install can assign through it. It is null until
    // the first Install.
    static TMemoryLink *&Current()
    {
        static TMemoryLink *current = nullptr;
        return current;
    }
};

// The length goes out high byte first: 300 becomes 0, 0, 1, 44.
inline Bytes Head(std::uint8_t command, std::uint8_t version, std::uint32_t length)
{
    return {command, version, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

// [command][version][u32 length][type][name bytes][crc][name][data], the
// CRC set unless told otherwise.
inline Bytes ObjectMessage(std::uint8_t command, std::uint8_t type, std::u16string_view name, const Bytes &data,
                           bool crc = true, std::uint8_t version = 1)
{
    const Bytes n = Utf16LeBytes(name);
    // The length leaves out the six bytes of Head but counts the four after them (type, name size,
    // CRC). An 8-byte name with 3 bytes of data gives 15, in a message of 21 bytes.
    Bytes m = Head(command, version, static_cast<std::uint32_t>(4 + n.size() + data.size()));
    // The name's size is in bytes, two per UTF-16 unit, and must fit in one byte. The two zeros
    // hold the CRC's place and stay when `crc` is false.
    m.insert(m.end(), {type, static_cast<std::uint8_t>(n.size()), 0, 0});
    m.insert(m.end(), n.begin(), n.end());
    m.insert(m.end(), data.begin(), data.end());
    std::uint16_t value;
    if (crc)
        TLinkHeader(m.data(), m.size()).SetCrc(value);
    return m;
}

// The caller makes sure that four bytes exist from `at` on.
inline std::uint32_t BigEndian32(const Bytes &m, std::size_t at)
{
    return std::uint32_t{m[at]} << 24 | std::uint32_t{m[at + 1]} << 16 | std::uint32_t{m[at + 2]} << 8 | m[at + 3];
}

// The data of an object message the calculator sent (decompressed, CRC checked).
inline Bytes ObjectData(Bytes message, std::u16string *name = nullptr, int *type = nullptr)
{
    TLinkHeader header(message.data(), message.size());
    if (header.IsCompressed())
        message = header.Decompress();
    // A second header is needed because decompressing replaces the buffer the first one was built
    // on.
    TLinkHeader plain(message.data(), message.size());
    EXPECT_TRUE(plain.CheckCrc()) << "the object's CRC";
    const std::size_t at = LINK_HEADER_SIZE + plain.NameLength();
    if (name) {
        name->clear();
        // Name units are stored low byte first: 0x4D, 0x00 reads as "M".
        for (std::size_t i = LINK_HEADER_SIZE; i + 1 < at; i += 2)
            name->push_back(static_cast<char16_t>(message[i] | message[i + 1] << 8));
    }
    if (type)
        *type = plain.ObjectType();
    return Bytes(message.begin() + static_cast<std::ptrdiff_t>(at), message.end());
}

class LinkTest : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = TestHostRoot() + "/link/" + info->test_suite_name() + "." + info->name();
        // Files left by an earlier run of the same test would otherwise be found at the start.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        m_queue = std::make_unique<TEventQueue>();
        g_eventQueue = m_queue.get();
        context = std::make_unique<CFirmwareContext>();
        context->select();
        // Set before Start; Folder() relies on this same name.
        std::snprintf(context->System()->folderName, sizeof context->System()->folderName, "%s", "Calc");
        context->System()->Start(false);
        link.Install();
    }
    void TearDown() override
    {
        ResetLinkEnds();
        // The context goes while the event queue still exists; only then is the global pointer
        // cleared and the queue freed.
        context.reset();
        g_eventQueue = nullptr;
        m_queue.reset();
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    CSystem &System() { return *context->System(); }
    std::string Root() const { return m_root; }
    std::string Folder() const { return m_root + "/Calc"; }
    // Handles every message waiting; the answers of LinkProcessCommand.
    std::vector<int> ProcessAll()
    {
        std::vector<int> answers;
        // The limit of 1000 ends the loop even if a command leaves its input unread, so input may
        // remain afterwards.
        for (int i = 0; i < 1000 && !link.input.empty(); ++i)
            answers.push_back(LinkProcessCommand());
        return answers;
    }

    std::unique_ptr<CFirmwareContext> context;
    TMemoryLink link;

private:
    std::string m_root;
    std::unique_ptr<TEventQueue> m_queue;
};
