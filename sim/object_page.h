// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/numbered_objects.h"

namespace vemora::sim {

using StationNames = std::map<std::string, std::string>;

// What an object page shows.
struct PageContent {
  std::string heading;       // "2024 PT5", "(1234567) = 2019 AB12"
  std::string slug;          // the /tmp2/ file name without extension
  bool via_page = false;     // the download link leads to an intermediate page
  std::vector<std::string> lines;
  std::map<std::string, std::string> refs;  // publication reference of a line
  std::optional<DiscoveryText> discovery;
  bool orbit = false;        // a short orbit table, as numbered objects have
};

std::string html_escape(std::string_view s);

// Laid out like the saved 2014 UR page: heading, the discovery table and
// sentence, "First observed at ...", the download link, then one table row per
// observation with its station written "CODE – Name" when the name is known.
std::string object_page(const PageContent& content, const StationNames& names);
std::string unknown_object_page(const std::string& id);
std::string intermediate_page(const std::string& designation, const std::string& slug);

// The code-to-name table of an MPC observatory list page (the preformatted
// lines: code, longitude, parallax constants, then the name from column 31).
StationNames parse_station_list(std::string_view text);

// The built-in names, replaced by those of DIR/mpc/site/iau/lists/ObsCodes.html when it exists.
StationNames station_names_for(const std::optional<std::string>& data_dir);

}  // namespace vemora::sim
