// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string_view>

// The result table's colours. The timeline paints with the same ones so a
// row has one colour wherever it is shown.
namespace vemora::timeline {

inline constexpr std::string_view UNKNOWN_OPPOSITION_COLOUR = "#808080";
inline constexpr std::string_view WINNER_COLOUR = "#ffb000";
inline constexpr std::string_view WINNER_BLINK_COLOUR = "#fff2b3";
inline constexpr std::string_view INFERRED_SUBMISSION_BACKGROUND = "#e6e6e6";
inline constexpr std::string_view CURRENT_LINE_COLOUR = "#b7d7ff";

// Text colour of a row by its opposition number (its absolute value modulo
// 10); grey without a number.
std::string_view opposition_colour(std::optional<int> opposition_no);

// Text colour of an object by its position among the table's objects,
// modulo 12.
std::string_view object_colour(int object_index);

}  // namespace vemora::timeline
