// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The names under which concerns register the features that menu entries
// and buttons start (InspectorContext::register_feature). A menu entry
// names its feature here too, so a typo is a compile error, not a
// disabled entry.
namespace vemora::inspector::features {

inline constexpr const char* QUICK_HELP = "quick_help";
inline constexpr const char* COMPREHENSIVE_HELP = "comprehensive_help";
inline constexpr const char* FAQ = "faq";
inline constexpr const char* ORIGINAL_OUTPUT = "original_output";
inline constexpr const char* DISCOVERY_AUDIT = "discovery_audit";
inline constexpr const char* REVIEW_REPORT = "review_report";
inline constexpr const char* COLOR_LEGEND = "color_legend";
inline constexpr const char* DUPLICATE_REPORT = "duplicate_report";
inline constexpr const char* REMOVE_INPUT_DUPLICATES = "remove_input_duplicates";
inline constexpr const char* ADES_REPORT = "ades_report";
inline constexpr const char* REPORTS_FOLDER = "reports_folder";
inline constexpr const char* RELEASE_PROBLEM_CASES = "release_problem_cases";
inline constexpr const char* APPLY_TABLE_FILTER = "apply_table_filter";
inline constexpr const char* MPEC_LOAD_OBJECT_DATA = "mpec_load_object_data";
inline constexpr const char* MPEC_INFO = "mpec_info";
inline constexpr const char* MPEC_CLEAR_CONTEXT = "mpec_clear_context";
inline constexpr const char* STATION_CACHE_REFRESH = "station_cache_refresh";
inline constexpr const char* STATIONS_MISSING_LONGITUDE = "stations_missing_longitude";
inline constexpr const char* STATION_SUMMARY = "station_summary";

}  // namespace vemora::inspector::features
