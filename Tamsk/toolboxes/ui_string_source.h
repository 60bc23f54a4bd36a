// UI texts by id word (the string id in bits 0-23, a language number in bits
// 24-31, 0 for the current language) belong to the system. The layers below
// it look texts up through this source, which the system installs; until
// then every text is empty.
#pragma once

#include <cstdint>

using TUiStringSource = const char16_t *(*)(std::uint32_t idWord);

void SetUiStringSource(TUiStringSource source);
// Never null.
const char16_t *UiString(std::uint32_t idWord);

// The language bits of an id word that asks for the English text.
inline constexpr std::uint32_t UiStringEnglish = 1u << 24;
