// The calculator side's command handler: LinkProcessCommand reads one
// message from the PC link and carries it out (keys, settings for an
// exchange, screens, content, objects, clock, exam mode, chat, polls,
// scripts, the protocol version). The event loop calls it once per pass
// while link data waits; without link ends it returns 0 and reads nothing.
// Every length read from the link is checked before use: a message longer
// than the largest object is dropped, a refused one is skipped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint32_t LinkStringIncompatible = 1689;
inline constexpr std::uint8_t LinkProtocolVersionMax = 2;
inline constexpr std::size_t LinkCalcNameMax = 32;

// 1 when a message was handled; 0 when nothing waited, or the message was
// refused or malformed.
int LinkProcessCommand();

// Carries out the entries of a command script (236).
void LinkRunScript(std::span<const std::uint8_t> script);

// The poll form of a 243 message goes to the layer that owns polls: it
// checks and keeps the form as the current poll (and shows it when the form
// asks). Without a hook received polls are dropped.
using TLinkPollHook = void (*)(std::span<const std::uint8_t> form);
void SetLinkPollHook(TLinkPollHook hook);

// The event loop's link hooks (event_loop.h): whether data waits, and one
// command. Installed with InstallLinkServices.
bool LinkDataWaiting();
void LinkServeOneCommand();
void InstallLinkServices();
