#include "tools/simcalc/simcalc_session.h"

#include "tests/Tamsk/link/simulated_calculator.h"
#include "tools/simcalc/calc_socket.h"
#include "tools/simcalc/sample_content.h"

#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr int kHangUpPollMs = 100;
constexpr std::uint8_t kModeNormal = 0;
constexpr std::uint8_t kModeRestore = 1;

// The session's socket and the firmware's own handling of a link command,
// which the session's handler wraps; only the calculator's thread uses them.
int g_sessionFd = -1;
void (*g_firmwareProcess)() = nullptr;
bool (*g_firmwareWaiting)() = nullptr;
bool g_inTransfer = false;
// Set by the program's thread when the session ends. Linkdesk may still be
// sending, and the calculator's thread may be in the event loops of screens
// that wait for the user: served as the next command, the end takes away
// the calculator's input, so that every loop returns at once and none
// serves the link any longer.
std::atomic<bool> g_ending{false};

// The end waits as a command does until it was served; then nothing does.
bool LinkWaitingOrEnding()
{
    if (g_ending.load())
        return g_eventQueue && g_eventQueue->HasInputSource();
    return g_firmwareWaiting();
}

// The mode of a set-mode message waiting on the socket; -1 for any other.
int WaitingSetMode()
{
    std::uint8_t head[LINK_HEADER_SIZE + 1] = {};
    const ssize_t n = recv(g_sessionFd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    // A set-mode message carries no name: its mode follows the header.
    if (n != ssize_t(sizeof head) || head[0] != LinkSetMode || head[7] != 0)
        return -1;
    return head[LINK_HEADER_SIZE];
}

std::string Utf8Of(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = CodePointAt(text, i);
        if (c != LoneSurrogate)
            AppendUtf8(out, c);
    }
    return out;
}

// The command of the message waiting on the socket; -1 when none waits.
int WaitingCommand()
{
    std::uint8_t command = 0;
    return recv(g_sessionFd, &command, 1, MSG_PEEK | MSG_DONTWAIT) == 1 ? command : -1;
}

// A calculator sends no object larger than a message carries: the notes
// and programs of this calculator that a listing left out for that are
// said on the terminal, so that none is left out without a word.
void ReportObjectsTooLarge()
{
    const auto report = [](const char *kind, std::u16string_view name, std::size_t bytes) {
        std::printf("The %s \"%s\" (%zu bytes) is larger than a message carries (%u bytes): Linkdesk was not "
                    "sent it\n",
                    kind, Utf8Of(name).c_str(), bytes, unsigned{LINK_MAX_OBJECT_DATA});
    };
    std::vector<std::uint8_t> data;
    // Names are copied first: reading an object may reorder its list.
    std::vector<std::u16string> names;
    for (int i = 0; i < g_system->noteCount; ++i) {
        const TNote &note = g_system->notes[i];
        names.emplace_back(std::begin(note.name), std::find(std::begin(note.name), std::end(note.name), u'\0'));
    }
    for (const std::u16string &name : names)
        if (LinkObjectData(name.c_str(), 5, data) && data.size() > LINK_MAX_OBJECT_DATA)
            report("note", name, data.size());
    names.clear();
    for (int i = 0; i < g_system->programCount; ++i)
        names.emplace_back(g_system->programs[i]->GetName());
    for (const std::u16string &name : names)
        if (LinkObjectData(name.c_str(), 6, data) && data.size() > LINK_MAX_OBJECT_DATA)
            report("program", name, data.size());
    std::fflush(stdout);
}

// The firmware handles each command; the end of a restore or clone starts
// the calculator again from the files it was sent.
void ProcessWithRestart()
{
    if (g_ending.load()) {
        g_eventQueue->SetInputSource(false);
        return;
    }
    const int mode = WaitingSetMode();
    const bool listing = WaitingCommand() == LinkListContent;
    g_firmwareProcess();
    if (listing)
        ReportObjectsTooLarge();
    if (mode == kModeRestore) {
        g_inTransfer = true;
    } else if (mode == kModeNormal && g_inTransfer) {
        g_inTransfer = false;
        g_system->Start(false);
    }
}

// The calculator's name, as the link's set-name command stores it.
bool SetCalculatorName(const std::string &name8)
{
    char16_t *wide = Utf8ToNewWideText(name8.c_str());
    if (!wide)
        return false;
    std::u16string name(wide);
    std::free(wide);
    if (name.size() > std::size_t(CalcNameUnits))
        name.resize(CalcNameUnits);
    std::fill(std::begin(g_system->calcName), std::end(g_system->calcName), u'\0');
    std::copy(name.begin(), name.end(), g_system->calcName);
    TSettingsState state;
    state.language = g_system->settings.language;
    std::copy(std::begin(g_system->calcName), std::end(g_system->calcName), state.calcName);
    state.theme = g_system->settings.theme;
    std::copy(std::begin(g_system->settings.themeColours), std::end(g_system->settings.themeColours),
              state.themeColours);
    SaveSettingsFile(state);
    return true;
}

} // namespace

bool SimcalcFolderOf(const std::string &contentFolder, TSimcalcFolder &folder, std::string &error)
{
    std::error_code failure;
    std::filesystem::path path = std::filesystem::absolute(contentFolder, failure).lexically_normal();
    if (!failure && !path.has_filename())
        path = path.parent_path();
    std::filesystem::create_directories(path, failure);
    if (failure || !std::filesystem::is_directory(path, failure)) {
        error = "cannot make the content folder " + contentFolder;
        return false;
    }
    folder.root = path.parent_path().string();
    folder.name = path.filename().string();
    if (folder.name.empty() || folder.name.size() > std::size_t(HostFolderNameMax) || folder.root.empty()) {
        error = "the content folder cannot be a calculator's folder: " + contentFolder;
        return false;
    }
    return true;
}

bool LockSimcalcFolder(const TSimcalcFolder &folder, std::string &error)
{
    const std::string path = folder.root + "/" + folder.name;
    // Held until the program ends; the lock goes with it.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (fd >= 0)
        close(fd);
    error = "another simulated calculator runs on " + path;
    return false;
}

bool PrepareSimulatedCalculator(const TSimcalcFolder &folder, const TSimcalcOptions &options, std::string &name,
                                std::string &error)
{
    CSimulatedCalculator calculator(folder.root, folder.name.c_str(), -1);
    calculator.Context().select();
    bool ok = true;
    if (!options.name.empty() && !SetCalculatorName(options.name)) {
        error = "the name is not UTF-8 text";
        ok = false;
    }
    if (ok && options.sample && !AddSampleContent(calculator.Context())) {
        error = "the firmware refused some of the sample content";
        ok = false;
    }
    calculator.System().SaveAll();
    name = Utf8Of(g_system->calcName);
    calculator.Context().detach();
    return ok;
}

void RunSimulatedSession(const TSimcalcFolder &folder, int fd, const volatile std::sig_atomic_t &stop)
{
    CSimulatedCalculator calculator(folder.root, folder.name.c_str(), fd);
    g_sessionFd = fd;
    g_inTransfer = false;
    g_ending = false;
    TEventLoopHooks hooks = EventLoopHooks();
    g_firmwareProcess = hooks.processLinkCommand;
    g_firmwareWaiting = hooks.linkDataWaiting;
    hooks.processLinkCommand = ProcessWithRestart;
    hooks.linkDataWaiting = LinkWaitingOrEnding;
    SetEventLoopHooks(hooks);
    calculator.Run();
    while (!stop && !CalcSocketHungUp(fd, kHangUpPollMs)) {
    }
    g_ending = true;
    // Ended by a signal, the calculator's thread may be in the middle of an
    // answer to a peer that reads no more, with the socket's buffer full:
    // the connection goes first, or that send would never return.
    if (stop)
        CutCalcSocket(fd);
    calculator.Stop();
    // Cut off during a restore or clone, its folder holds newer files than
    // its memory does: they stay.
    if (!g_inTransfer)
        calculator.System().SaveAll();
    g_sessionFd = -1;
}
