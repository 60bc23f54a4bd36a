// Storing one object that reached the desktop (from a calculator, or handed
// over as a local copy) into a calculator's firmware context: its files in
// the calculator's folder and the variables of its system. No Qt: the
// content model adds the tree item this answers, and the fuzz target runs
// it on a context of its own.
//
// Every name is checked before it names a file or a slot, and an object
// whose files cannot be written is refused with a status text before
// anything is stored: the whole name (a NUL inside it included) must name
// a file of the calculator's folder (one plain file name whose UTF-8 form
// fits a file name, in a path that fits the path buffer); content names
// must be names the firmware accepts; L0-L9, M0-M9, Z0-Z9, A-Z and θ are
// the only variables. An app's three lengths are checked against the bytes
// that arrived. A program (or an app's program) whose text the firmware
// cannot compile whole is refused too, and the one held stays, unless the
// context only edits text (TProgramFit::KeepText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFirmwareContext;
struct TVexaObj;

// Object types as the object message carries them.
enum TReceivedType : int {
    ReceivedFile = 0,
    ReceivedApp = 2,
    ReceivedList = 3,
    ReceivedMatrix = 4,
    ReceivedNote = 5,
    ReceivedProgram = 6,
    ReceivedComplex = 9,
    ReceivedReal = 10,
    ReceivedExamMode = 11,
};

// The group of the calculator where the object's tree item belongs.
enum class TReceivedGroup { None, Matrices, Programs, Notes, Apps, ExamModes };

// Largest app file an app object may carry.
inline constexpr std::uint32_t ReceivedAppFileMax = 3072000;

struct TReceivedResult {
    // The tree item to find or add (named as the object), None for none.
    TReceivedGroup group = TReceivedGroup::None;
    // An app's number and whether it is built in.
    int appNumber = 0;
    bool builtInApp = false;
    // A status-bar text (UTF-8), shown without time-out; empty: none.
    std::string status;
    // Nothing of the object was stored: a sender does not send it on.
    bool refused = false;
};

// A list as a calculator holds one it is sent: read again from its flat
// bytes, with the counts and marks that reading gives, held by nobody; null
// when it cannot be written or read.
TVexaObj *ListAsSent(const TVexaObj *list);
// The bytes a calculator writes for a list it is sent in these flat bytes:
// the list as ListAsSent gives it, held by its variable, written again.
// Empty when they hold no list.
std::vector<std::uint8_t> ListBytesAsStored(const std::uint8_t *data, std::size_t size);

// How a program text the calculator cannot compile whole is taken: refused
// (by a calculator's copy, as the calculator refuses it), or kept as its
// text for the desktop's own editor (the local calculator, which runs
// nothing), where it can be shortened.
enum class TProgramFit { Refuse, KeepText };

// Makes the context current and stores the object in it.
TReceivedResult StoreReceivedContent(CFirmwareContext &context, int type, const std::u16string &name,
                                     const std::uint8_t *data, std::size_t size,
                                     TProgramFit fit = TProgramFit::Refuse);
