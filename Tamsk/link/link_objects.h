// The objects the calculator side of the link exchanges, by object type:
// system files (0), apps (2), lists (3), matrices (4), notes (5), programs
// (6), complex (9) and real (10) variables, exam configurations (11).
// Sending reads an object into an object message; receiving and deleting
// check the name first (a whole file: one of the three system files or an
// object's file, its name and its kind's extension, as a restore sends the
// calculator's folder; a variable of the calculator's own names; or a name
// that passes IsValidName) and change an object that is open in the
// current view only once that view can be left (link_deferred.h). Nothing
// here touches a file outside the calculator's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int LinkObjectTimeoutMs = 1000;

// The index of a variable name of the type: L0-L9 (3), M0-M9 (4), Z0-Z9
// (9), A-Z and θ (10, θ is 26); -1 for any other name or type.
int LinkVariableIndex(int type, const char16_t *name);
// Whether the name may be sent, received or deleted as an object of the type.
bool LinkObjectNameAllowed(int type, const char16_t *name);

// [247][version][u32 length][type][name bytes][crc 0][name] with room for
// dataSize bytes after the name (at most 127 characters of the name).
std::vector<std::uint8_t> LinkObjectMessage(const char16_t *name, int type, std::size_t dataSize);
// The bytes of the object as the link carries them; false when there is
// no such object.
bool LinkObjectData(const char16_t *name, int type, std::vector<std::uint8_t> &data);

// The link-busy mark: set by a screen for as long as its Send of an
// object lasts (the list and matrix catalogs, the App Library).
bool LinkBusy();
void SetLinkBusy(bool busy);
// Sends the object now (immediate) or once its view can be left; the link
// end gets timeoutMs and flag either way. False when it is not sent now.
bool LinkSendObject(const char16_t *name, int type, int timeoutMs, int flag, bool immediate);
// Every app (2), program (6), note (5) or exam configuration (11), in the
// order of its list; programs, notes and configurations in time that grows
// with their number.
void LinkSendListedObjects(int type);
// Everything, then the end marker (249): the system files, L0-L9, M0-M9,
// then the programs, notes, exam configurations and apps in the order of
// their lists.
void LinkSendAllContent();
// A received 247 message (size bytes): 1 stored or ignored in exam mode,
// 0 deferred, refused, on a CRC mismatch or for an unknown type.
int LinkReceiveObject(std::uint8_t *message, std::size_t size);
// 1 when done now, 0 deferred or refused.
int LinkDeleteObject(const char16_t *name, int type);
