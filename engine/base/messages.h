#pragma once
// The definition model's texts from the string table.

#include <cstdint>
#include <string>

// The message text with each "%d" replaced in order by the given numbers;
// "Message %d not in resource file." with the id when the table lacks it.
std::u16string rfMessage(uint32_t id, int32_t first = 0, int32_t second = 0);

inline constexpr uint32_t kRFMsgSyntax = 14093;
inline constexpr uint32_t kRFMsgRelease = 14104;
inline constexpr uint32_t kRFMsgErrorTitle = 14130;
