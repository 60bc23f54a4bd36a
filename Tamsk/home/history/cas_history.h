// The CAS view's history of a calculator (CSystem::casHistory) as the CAS
// view and the memory manager use it: up to 128 CAS values, index 0 the
// newest, each with the flag word of the Home histories. Pushing takes the
// value's handle; deleting and clearing let go of it. Every operation reads
// the calculator's cas.settings first when that has not been done yet.
#pragma once

#include <cstdint>

class CSystem;
struct TCasHistorySlot;

bool CasHistoryPush(CSystem &system, void *value, std::uint32_t flags);
// False when i is not an entry.
bool CasHistoryDelete(CSystem &system, int i);
// Nothing is written to the file.
void CasHistoryClear(CSystem &system);
int CasHistoryCount(CSystem &system);
// Null when i is not an entry.
TCasHistorySlot *CasHistoryEntry(CSystem &system, int i);
// Before the history is read, the size of the file; then the sum of the
// archive sizes of the values.
std::uint32_t CasHistorySize(CSystem &system);
// The serial of the next evaluation (taken from the newest entry first).
std::int32_t CasHistoryNextSerial(CSystem &system);
// Replaces the CAS view's last answer (takes the handle).
void SetCasLastAnswer(CSystem &system, void *value);
