// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

inline constexpr double DEFAULT_MAX_SUBMISSION_DELAY_YEARS = 0.0;

// The user settings the window keeps in its layout file, with first-start values.
struct InspectorSettings {
  bool sync_positions = true;
  bool satellite_only = true;
  double max_submission_delay_years = DEFAULT_MAX_SUBMISSION_DELAY_YEARS;
  bool count_same_night_different_stations = false;
  bool enrich_mpec_object_info = true;
  std::string rule_profile = "standard";
  bool wamo_cache_enabled = true;
  // How long an answer that may still change is taken from the cache; 0
  // asks WAMO again every time.
  double wamo_cache_max_age_hours = 12.0;
  bool show_duplicate_report_automatically = false;
  int input_progress_threshold = 1000;
  int number_history_limit = 30;
  int file_history_limit = 30;
  int mpec_history_limit = 30;
  bool problem_rows_only = false;
  std::string table_filter_mode = "all";
};

bool is_table_filter_mode(std::string_view mode);

// Newest first.
struct Histories {
  std::vector<std::string> number;
  std::vector<std::string> file;
  std::vector<std::string> mpec;
};

// Kinds: "number", "file", "mpec". Line breaks become line feeds and the text
// is trimmed; files lose blanks and enclosing quotes; other kinds collapse
// white space and drop repeated lines. A number or MPEC entry naming an MPEC
// becomes its canonical value (with "| Object: ..." kept, the word in the UI
// language `lang`); other "|"-separated parts are cleaned alike.
std::string clean_history_entry(std::string_view kind, std::string_view value, std::string_view lang = "en");

// An entry naming an MPEC and its object ("MPEC 2024-P99 | Objekt: 2024 PT5")
// with the word before the object in `lang`; any other text as it is.
std::string object_word_in_language(std::string_view entry, std::string_view lang);

// "MPEC 2014-R71" for "mpec   2014-R71 | anything"; addresses stay as they are;
// anything else gets "MPEC " in front.
std::string canonical_mpec_history_value(std::string_view value);

// The file field's value as a path: blanks and enclosing double quotes gone,
// doubled backslashes of a drive-letter path reduced to one.
std::string normalize_file_path_input(std::string_view value);

// Cleans every item, drops empty items and exact repeats (first kept) and cuts
// the list to `limit` when it is above 0.
std::vector<std::string> clean_history_list(std::string_view kind, const std::vector<std::string>& items, int limit,
                                            std::string_view lang = "en");

// The cleaned value goes to the front; an equal older entry is removed.
std::vector<std::string> add_history_entry(std::string_view kind, const std::vector<std::string>& history,
                                           std::string_view value, int limit, std::string_view lang = "en");

}  // namespace vemora::inspector
