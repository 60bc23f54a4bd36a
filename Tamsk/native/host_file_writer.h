// Calculator files written behind: a file written whole while a
// THostFilesBehind scope is open on the thread is held in memory once
// closed and goes to disk on a thread of its own, in the order the files
// were closed; a delete queues behind the writes before it. Until a file is
// on disk the host file services read, size, list and delete it as held,
// so the firmware sees every write at once, and a file written at once
// (outside the scope) waits for the queue first.
//
// The desktop stores what a calculator sends within the scope: a whole
// content list arrives at once and the copy of it must not hold up the
// list. Whatever reads or writes the calculators' folders outside the host
// file services waits for the queue first (FlushHostFiles); the queue is
// also emptied when the program ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class THostFilesBehind {
public:
    THostFilesBehind();
    ~THostFilesBehind();
    THostFilesBehind(const THostFilesBehind &) = delete;
    THostFilesBehind &operator=(const THostFilesBehind &) = delete;
};

// Whether this thread's whole-file writes go behind now.
bool HostFilesWrittenBehind();
// Whether any file is held (written or deleted behind and not done yet).
bool HostFilesHeld();

// Waits until every file closed or deleted behind so far is done on disk.
// False when a file could not be written: it stays held (and read as
// written) for the rest of the run.
bool FlushHostFiles();

namespace host_files_behind {

// What is held for a path: nothing (the disk answers), a delete not yet
// done, or the bytes of a write not yet done.
struct THeld {
    bool removed = false;
    std::shared_ptr<const std::string> bytes;

    bool Any() const { return removed || bytes; }
};

THeld Held(const std::string &path);
void Put(std::string path, std::string bytes);
void Remove(const std::string &path);
// Calls seen(fileName, removed) for each path held in the folder; with an
// extension (".vexanote"), only for the file names that end in it.
void ForEachHeldIn(const std::string &folder, std::string_view extension,
                   const std::function<void(std::string_view, bool)> &seen);

} // namespace host_files_behind
