// The UI texts of the data streamer's views, menus and forms by string id
// (the system's table).
#pragma once

#include <cstdint>

namespace streamer_text {

inline constexpr std::uint32_t Channel1 = 959;            // "CH 1" .. 962 "CH 4"
inline constexpr std::uint32_t Chan = 1044;
inline constexpr std::uint32_t Zoom = 244, ZoomOn = 245, Pan = 1046, PanOn = 1047;
inline constexpr std::uint32_t Trace = 246, TraceOn = 247, Trigger = 1031, TriggerOn = 1032;
inline constexpr std::uint32_t ExportKey = 1033, Scope = 1034, ScopeOn = 1035;
inline constexpr std::uint32_t Start = 1036, Stop = 1037;
inline constexpr std::uint32_t Mark = 1038, MarkOn = 1039, Swap = 1040, GoTo = 248, Add = 1041, Setup = 1042;
inline constexpr std::uint32_t LeftMark = 1670, LeftMarkOn = 1671, RightMark = 1672, RightMarkOn = 1673;
inline constexpr std::uint32_t Edit = 13, Cancel = 5, Ok = 6, Stats = 432;
inline constexpr std::uint32_t Window = 1667, ExportCount = 1674;
inline constexpr std::uint32_t StreamerNotConnected = 1052, SensorNotConnected = 1051, WaitingToStart = 1433;
inline constexpr std::uint32_t NotDetected = 1668, NoSensor = 1669, InvalidInput = 677;
inline constexpr std::uint32_t Experiment = 933, Length = 949, LengthPrompt = 950, Samples = 951,
                               SamplesPrompt = 952;
inline constexpr std::uint32_t ExportSampling = 953, PeriodStart = 954, PeriodStartPrompt = 955, PeriodEnd = 956,
                               PeriodEndPrompt = 957;
inline constexpr std::uint32_t JumpTo = 946, Time = 947, TimePrompt = 948;
inline constexpr std::uint32_t EventForm = 969, Entry = 963, EntryPrompt = 968;

// The text of an id ("" when the table does not have it).
const char16_t *Text(std::uint32_t id);

} // namespace streamer_text
