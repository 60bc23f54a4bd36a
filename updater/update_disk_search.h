// Finding the calculators that are in update mode. Such a calculator is a
// whole USB disk whose SCSI vendor and model texts are exactly the update
// disk's; the search scans sysfs and answers the disks' device nodes, never
// a partition, a disk on another bus or a near match of the names.
#pragma once

#include "updater/update_disk_system.h"

#include <string>
#include <vector>

constexpr std::size_t kMaxUpdateDisks = 16;
constexpr int kDiskSearches = 6;
constexpr int kDiskSearchPauseMs = 500;

// One scan, in the order of the kernel's disk names; at most max disks.
std::vector<std::string> enumUpdateDisks(const UpdateDiskSystem &sys, const std::string &vendor,
                                         const std::string &product,
                                         std::size_t max = kMaxUpdateDisks);

// Whether the disk opened as fd from devRoot/<name> is the block device that
// sysfs lists as <name> (same device number): a node swapped or renamed
// since the search is never written.
bool isListedDisk(const UpdateDiskSystem &sys, const std::string &path, int fd);

// Scans until a disk shows up, six times at most with a pause after every
// empty scan (about 3 seconds when no calculator is there).
std::vector<std::string> findUpdateDisks(const UpdateDiskSystem &sys, const std::string &vendor,
                                         const std::string &product);
