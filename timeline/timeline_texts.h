// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The timeline's texts in the two languages of the window. The command line
// draws in English; the window passes its own language.
namespace vemora::timeline {

enum class Language { english, german };

struct Plural {
  std::string_view one;
  std::string_view many;
};

struct TimelineTexts {
  std::string_view document_title;
  // The legend, one entry per symbol.
  std::string_view legend_observation;
  std::string_view legend_delay;
  std::string_view legend_night;
  std::string_view legend_ready;
  std::string_view legend_winner;
  std::string_view legend_close_loser;
  std::string_view legend_late;
  std::string_view legend_no_match;
  // The headline: "{object}: winner F51 observed ... submitted ... in Opposition #1".
  std::string_view winner;
  std::string_view observed;
  std::string_view submitted;
  std::string_view in;
  std::string_view no_winner;
  std::string_view ready_heading;  // "2N-ready:"
  std::string_view then;           // before every later opposition of that line
  std::string_view no_ready;
  // "Why:" {why_in} {opposition} {why_ready} {why_within} {station} {why_first}
  std::string_view why;
  std::string_view why_in;  // may be empty
  std::string_view why_ready;
  std::string_view why_within;
  std::string_view why_first;
  // Lanes.
  std::string_view opposition;  // followed by its number
  std::string_view opposition_unknown;
  std::string_view apart;
  Plural rows_without_match;
  Plural rows_without_submission;
  Plural rows;
  Plural nights;
  std::string_view ready;  // "2N-ready"
  std::string_view night;  // followed by its number
  std::string_view not_ready;
  std::string_view discovery_opposition;
  std::string_view late;  // after a count
  Plural untimed;
  std::string_view untimed_rest;
  std::string_view winner_label;
  // Hover texts of the marks.
  std::string_view row;
  std::string_view observed_at;
  std::string_view submitted_at;
  std::string_view night_at;
  std::string_view kind_winner;
  std::string_view kind_late;
  std::string_view kind_close_loser;
  std::string_view kind_invalid_code;
  std::string_view kind_no_match;
  std::string_view kind_no_submission;
  // The decisive window.
  std::string_view window_title;  // before the opposition
  std::string_view window_from;   // between the opposition and the first time
  std::string_view window_to;
  std::string_view window_explained;
  std::string_view window_winner;  // the winner's station row
  std::string_view window_ready;   // the station whose submission made it ready
  Plural observations;             // in a station row
  std::string_view window_first;   // "{station} submitted first {time}"
  std::string_view window_via;     // "2N-ready {time} via {station}"
  std::string_view window_later;   // the column of submissions after it
  Plural more_window_stations;     // "{n} more stations observed in the window"
  // The delay histogram.
  std::string_view histogram_title;
  std::string_view median;
  Plural more_stations;
  std::string_view day_unit;
  std::string_view year_unit;
  char decimal_point = '.';
};

const TimelineTexts& timeline_texts(Language language);

std::string plural(std::size_t n, const Plural& words);

// A submission delay as the histogram and the window label it: "45 s",
// "12 min", "1.5 h", "5.6 d" ("5,6 T" in German), "-" when absent.
std::string delay_text(std::optional<double> seconds, Language language);

}  // namespace vemora::timeline
