// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/observation_record.h"

namespace vemora::sim {

// The largest number columns 1-5 of an obs80 line can carry ("~zzzz").
inline constexpr std::uint64_t MAX_PACKABLE_NUMBER = 620000ull + 62ull * 62 * 62 * 62 - 1;

// How one numbered object departs from what its number alone would give.
struct NumberedOverride {
  std::optional<std::string> discovery_station;  // where the "*" tracklet is, so WAMO's winner
  std::vector<std::string> page_stations;         // the station(s) the object page credits
  bool future_observation = false;                // one extra line dated 2099
  std::optional<int> page_status;                 // the object page answers this HTTP status
  int wamo_delay_ms = 0;                          // WAMO waits this long when asked about the object
  std::optional<std::string> sbx;                 // a station code, "error" or "empty"
};

// What the MPC page says about how the object was found.
struct DiscoveryText {
  std::string date;        // YYYY-MM-DD
  std::string site;
  std::string discoverer;
};

struct NumberedObject {
  std::uint64_t number = 0;
  std::string designation;   // "1234567"
  std::string provisional;   // "2019 AB12345", the designation it was found under
  std::string slug;          // file name of the download
  std::string discovery_station;
  std::vector<std::string> page_stations;
  DiscoveryText discovery;
  std::vector<std::string> lines;            // the /tmp2/ download, in time order
  std::vector<ObservationRecord> records;    // WAMO's records of the lines (the future line has none)
  NumberedOverride scenario;
  std::string discovery_obs_time;            // "YYYY-MM-DDTHH:MM:SS" of the "*" line
};

// Every number from 1 to `latest` is an object, made up on demand from the
// number alone, so pages of numbers in the millions cost nothing until asked.
class NumberedCatalog {
 public:
  // DIR/mpc/numbered.json when present; `latest_option` replaces its
  // "latest_number". Throws SimError naming the file or option.
  static NumberedCatalog load(const std::optional<std::string>& data_dir, std::optional<std::uint64_t> latest_option);

  std::uint64_t latest() const { return latest_; }
  bool exists(std::uint64_t number) const { return number >= 1 && number <= latest_; }
  const NumberedOverride* override_of(std::uint64_t number) const;

  // The number a page or SBX identifier names: "1234567", "(1234567)", the
  // object's provisional designation, or its packed number; 0 when none.
  std::uint64_t number_of(std::string_view identifier) const;
  // The number of an obs80 line's columns 1-5, 0 when it names none.
  std::uint64_t number_of_line(std::string_view line) const;
  std::uint64_t number_of_slug(std::string_view slug) const;

  // Throws std::out_of_range for a number that does not exist.
  NumberedObject object(std::uint64_t number) const;

 private:
  std::uint64_t latest_ = 0;
  std::map<std::uint64_t, NumberedOverride> overrides_;
};

// Columns 1-5 for a number: "00433", "A0345", "~0000"; empty when too large.
std::string pack_number(std::uint64_t number);

// The observatory names the simulator knows without a list of its own.
const std::map<std::string, std::string>& builtin_station_names();

}  // namespace vemora::sim
