// What the simulated calculator holds with --sample: programs, notes, lists,
// matrices, a copy of an app and one note of 3 MB, enough to try every group
// of Linkdesk's content tree and a transfer that takes its time.
#pragma once

#include <cstddef>

class CFirmwareContext;

// The big note's text, in bytes with its terminator: under the largest
// object a message carries.
inline constexpr std::size_t SampleBigNoteBytes = 3000000;

// Adds the sample content to the started system and saves it to its
// folder; false when the firmware refused any of it.
bool AddSampleContent(CFirmwareContext &context);
