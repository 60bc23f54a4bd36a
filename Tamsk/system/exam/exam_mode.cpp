/*
 * Runs exam mode for the system object: it keeps the list of configurations in step with their
 * files, and starts, ticks and ends the exam held in examState. The caller fills examState and
 * sets it active before BeginExamMode, which prepares the calculator and hands over to
 * CheckExamAtStart; a restart reaches the same point through LoadExamState. From there a
 * one-second timer calls ExamTick, which drives the lights and calls EndExamMode once the time has
 * passed. Changes to the active flag and end time are written to the state file, so a restart
 * resumes from them.
 */
#include "Tamsk/system/exam/exam_mode.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/crc32_update.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kDefaultExamName = 1758;
constexpr int kTickMs = 1000;
constexpr int kClockRecordBytes = 24;
// The pattern search continues the CRC at most this often.
constexpr int kPatternRounds = 64;
constexpr int kHomeKey = 5;

TExamHooks g_examHooks;

// Written readable by the owner only: both files hold the exit password.
bool WritePrivateFile(int kind, const char16_t *name, const std::uint8_t *bytes, std::uint32_t size)
{
    const std::string path = HostFilePath(kind, name);
    if (path.empty())
        return false;
    // The file's mode is set on disk: what is written behind gets there first.
    FlushHostFiles();
    std::error_code error;
    // A missing file is first created with no content, so that its mode can be set before the
    // password is written into it.
    if (!std::filesystem::exists(path, error)) {
        WriteCalcFile(kind, name, bytes, 0, nullptr, nullptr);
        FlushHostFiles();
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    return WriteCalcFile(kind, name, bytes, static_cast<std::int32_t>(size), nullptr, nullptr) == 0;
}

bool WriteConfig(const ExamConfig &config)
{
    std::uint8_t bytes[ExamConfigBytes];
    config.WriteBytes(bytes);
    return WritePrivateFile(FileKindExamMode, config.name, bytes, ExamConfigBytes);
}

int TimerTick(int, void *user)
{
    ExamTick(*static_cast<CSystem *>(user));
    if (g_desktop)
        g_desktop->flags |= kFlagNeedsRepaint;
    return kTickMs;
}

void LightsOff()
{
    for (int i = 0; i < ExamLightCount; ++i)
        SetLed(i, 0);
}

void Replace(TVexaObj *&slot, TVexaObj *obj)
{
    // Retaining first keeps the object alive when the slot already holds it.
    RetainObject(obj);
    ReleaseObjectRef(slot);
    slot = obj;
}

// Clears what the exam's erase option names: apps (copies deleted, built-in
// instances reset), programs, notes, matrices, lists, histories, the home
// and user variables, Ans and the CAS variables.
void EraseMemory(CSystem &system)
{
    // Walks down because deleting shifts the later apps, and tests the count again because one
    // deletion may remove more than one app.
    for (std::uint32_t i = system.settings.appCount; i-- > 0;)
        if (i < system.settings.appCount)
            system.DeleteApp(system.apps[i]);
    system.DeleteProgram(0, true);
    system.DeleteNote(0, true);
    system.ResetMatrixVar(-1);
    system.ResetListVar(-1);
    // Saved after the reset, so the stored matrices and lists are the cleared ones too.
    system.SaveMatrixVar(-1);
    system.SaveListVar(-1);
    system.ClearHistories();
    system.settings.historyCount = system.settings.rpnCount = 0;
    for (TVexaObj *&slot : system.realVars)
        Replace(slot, NewRealFromInt(0, true));
    const TBcdComplex zero{};
    for (TVexaObj *&slot : system.complexVars)
        Replace(slot, NewComplexObject(&zero, 0));
    // Each value's reference is released before the array that holds it is freed; pointer and
    // count are then zeroed so that nothing reads the old block.
    for (int i = 0; i < system.userVarCount; ++i)
        ReleaseObjectRef(system.userVars[i].value);
    std::free(system.userVars);
    system.userVars = nullptr;
    system.userVarCount = 0;
    Replace(system.ans, StaticZero());
    if (g_examHooks.clearCasVariables)
        g_examHooks.clearCasVariables();
}

void StopTimer(CSystem &system)
{
    if (system.examTimer && g_timers)
        g_timers->Kill(system.examTimer);
    system.examTimer = 0;
}

} // namespace

void SetExamHooks(const TExamHooks &hooks) { g_examHooks = hooks; }

const TExamHooks &ExamHooks() { return g_examHooks; }

bool IsExamDisabled(int feature) { return g_system && g_system->examState.IsDisabled(feature); }

void CSystem::LoadExamModes()
{
    examModes.clear();
    for (const std::u16string &name : FileNamesOfKind(FileKindExamMode)) {
        std::uint8_t bytes[ExamConfigBytes] = {};
        const int read = ReadCalcFile(FileKindExamMode, name.c_str(), bytes, ExamConfigBytes, nullptr, nullptr);
        if (read < 0)
            continue;
        ExamConfig config;
        config.Init(u"");
        // A result of 0 stands for a whole record and a positive one for the number of bytes read.
        // Fields beyond a short file keep the defaults that Init set.
        config.ReadBytes(bytes, read == 0 ? ExamConfigBytes : static_cast<std::size_t>(read));
        examModes.push_back(config);
    }
    if (examModes.empty()) {
        ExamConfig config;
        config.Init(GetStringById(kDefaultExamName));
        examModes.push_back(config);
        SaveExamModes();
    }
}

void CSystem::SaveExamModes()
{
    for (const ExamConfig &config : examModes)
        WriteConfig(config);
    // The default configuration is looked for under its name in every language, so switching the
    // language does not add a second one. If none is found, one is appended and written, which
    // means a deleted default returns with the next save.
    for (const ExamConfig &config : examModes)
        if (IsStringInAnyLanguage(static_cast<int>(kDefaultExamName), config.name))
            return;
    ExamConfig config;
    config.Init(GetStringById(kDefaultExamName));
    examModes.push_back(config);
    WriteConfig(config);
}

int CSystem::FindExamModeIndex(const char16_t *name) const
{
    for (std::size_t i = 0; name && i < examModes.size(); ++i)
        if (std::u16string_view(examModes[i].name) == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into the vector: adding, deleting or reloading configurations can invalidate
// it.
ExamConfig *CSystem::GetExamMode(int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < examModes.size() ? &examModes[static_cast<std::size_t>(i)] : nullptr;
}

ExamConfig *CSystem::FindExamMode(const char16_t *name) { return GetExamMode(FindExamModeIndex(name)); }

void CSystem::DeleteExamMode(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= examModes.size())
        return;
    // The file goes first, because its name is read from the entry that the next step erases.
    FileDelete(FileKindExamMode, examModes[static_cast<std::size_t>(i)].name);
    examModes.erase(examModes.begin() + i);
}

bool CSystem::WriteExamState() const
{
    std::uint8_t bytes[ExamStateBytes];
    examState.WriteBytes(bytes);
    return WritePrivateFile(FileKindSystem, ExamStateFileName, bytes, ExamStateBytes);
}

void CSystem::LoadExamState()
{
    std::uint8_t bytes[ExamStateBytes] = {};
    TExamState state;
    // The state is replaced only by a complete record; after a missing or short file examState
    // stays as it was, and the start check below still runs.
    if (ReadCalcFile(FileKindSystem, ExamStateFileName, bytes, ExamStateBytes, nullptr, nullptr) == 0 &&
        state.ReadBytes(bytes, ExamStateBytes))
        examState = state;
    // A calculator that restarts in an exam without the CAS does not come
    // back to the CAS view.
    if (examState.IsDisabled(ExamFeatureCas))
        settings.casMode = 0;
    CheckExamAtStart();
}

void CSystem::BeginExamMode(bool overLink)
{
    if (!examState.active)
        return;
    if (GetUnixTime() >= examState.endTime) {
        examState.active = 0;
        WriteExamState();
        return;
    }
    std::fill(std::begin(examState.peerName), std::end(examState.peerName), u'\0');
    // Copies at most 31 units into the cleared field, so the name stays NUL-ended. Without a link
    // or a hook it stays empty.
    if (overLink && g_examHooks.linkPeerName)
        if (const char16_t *peer = g_examHooks.linkPeerName())
            for (int i = 0; i < ExamNameUnits - 1 && peer[i]; ++i)
                examState.peerName[i] = peer[i];
    // Written before any memory is cleared, so a restart midway finds the exam already active.
    WriteExamState();
    SaveAll();
    // With both angle options set, degrees win because they are applied last.
    if (examState.options & ExamOptionRadians)
        SetAngleMode(AngleRadians);
    if (examState.options & ExamOptionDegrees)
        SetAngleMode(AngleDegrees);
    if (examState.options & ExamOptionEraseMemory)
        EraseMemory(*this);
    if (examState.IsDisabled(ExamFeatureAppCopies))
        ResetBuiltInApps();
    CheckExamAtStart();
}

void CSystem::CheckExamAtStart()
{
    if (!examState.active)
        return;
    // Feature 0 is never left disabled in a running exam, whatever the configuration said.
    examState.features[0] &= static_cast<std::uint8_t>(~1u);
    const std::int64_t now = GetUnixTime();
    if (now >= examState.endTime) {
        examState.active = 0;
        WriteExamState();
        return;
    }
    // Caps the time left, for example after the clock was set back: with 36,000 seconds to go, the
    // end moves to 28,800 seconds from now.
    if (examState.endTime - now > ExamLongestSeconds) {
        examState.endTime = now + ExamLongestSeconds;
        WriteExamState();
    }
    // The first tick sets the lights at once instead of a second later. It can also end the exam,
    // in which case no timer may be started.
    ExamTick(*this);
    if (!examState.active)
        return;
    // Drops a timer from an earlier call, so that repeated checks leave one running.
    StopTimer(*this);
    if (g_timers)
        examTimer = g_timers->Add(kTickMs, TimerTick, this);
}

void CSystem::EndExamMode()
{
    // Cleared before the write, so the file records the exam as over and a restart does not resume
    // it. Memory erased at the start is not brought back.
    examState.active = 0;
    StopTimer(*this);
    WriteExamState();
    LightsOff();
    if (g_eventQueue)
        g_eventQueue->Post(nullptr, kEventKey, kHomeKey);
}

// A CRC over the clock, the options, the password and the feature bits, so calculators with equal
// settings and clocks show the same lights. The end time, identity and peer name are left out.
std::uint32_t ExamLightPattern(const CSystem &system)
{
    int hour = 0, minute = 0, second = 0, year = 0, month = 0, day = 0;
    GetTime(hour, minute, second);
    GetDate(year, month, day);
    std::uint8_t record[kClockRecordBytes];
    tamsk::TByteWriter w(record, kClockRecordBytes);
    // Seconds are cut to tens, 47 becoming 40, so the pattern holds for ten seconds. The six
    // values of four bytes fill the 24-byte record exactly.
    for (int value : {hour, minute, second / 10 * 10, day, month, year})
        w.U32LE(static_cast<std::uint32_t>(value));
    const TExamState &s = system.examState;
    std::uint8_t password[2 * ExamPasswordUnits];
    tamsk::TByteWriter p(password, sizeof password);
    for (char16_t unit : s.password)
        p.U16LE(unit);
    std::uint32_t crc = Crc32Update(record, kClockRecordBytes, SettingsChecksumStart);
    crc = Crc32Update(&s.options, 1, crc);
    crc = Crc32Update(password, sizeof password, crc);
    crc = Crc32Update(s.features, ExamFeatureBytes, crc);
    // Low bits of 000 would leave all three lights dark, so the CRC is continued over the clock
    // record until one is set or the rounds run out.
    for (int round = 0; (crc & 7u) == 0 && round < kPatternRounds; ++round)
        crc = Crc32Update(record, kClockRecordBytes, crc);
    return crc;
}

void ExamTick(CSystem &system)
{
    if (!system.examState.active)
        return;
    // The comparison is strict: a tick in the very second of the end time still leaves the exam
    // running.
    if (GetUnixTime() > system.examState.endTime) {
        system.EndExamMode();
        return;
    }
    // Without the lights option, light 0 stays on steadily to show that an exam is active.
    if (!(system.examState.options & ExamOptionLights)) {
        SetLed(0, 1);
        return;
    }
    const std::uint32_t pattern = ExamLightPattern(system);
    for (int i = 0; i < ExamLightCount; ++i)
        SetLed(i, static_cast<int>((pattern >> i) & 1));
}
