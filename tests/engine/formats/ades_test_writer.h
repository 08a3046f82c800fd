// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Published obs80 lines written as ADES the way the MPC's own tools write
// them (see the K20Q04A pair: precision fields, the reference spelled out,
// degrees to six decimals), so that a conversion back can be checked
// against the lines. Only what the tests' lines hold is covered.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/formats/ades.h"
#include "engine/formats/designation.h"

namespace vemora::testing_support {

inline std::string trimmed_columns(std::string_view line, std::size_t first, std::size_t count) {
  std::string_view s = line.substr(first - 1, count);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

inline int decimals_of(std::string_view number) {
  const std::size_t point = number.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

inline std::string ades_catalogue_name(char code) {
  switch (code) {
    case 'V': return "Gaia2";
    case 'W': return "Gaia3";
    case 'X': return "Gaia3E";
    case 'U': return "Gaia1";
    case 'q': return "UCAC4";
    case 'u': return "UCAC3";
    case 'Z': return "ATLAS2";
    case 'L': return "2MASS";
    case 't': return "PPMXL";
    default: return "";
  }
}

// MPS references as written in columns 73 to 77: a tilde and four base-62
// digits counted from 260000, or a letter for the ten thousands and four
// digits below that.
inline std::string ades_reference(std::string_view packed) {
  static constexpr std::string_view BASE62 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (packed.size() == 5 && packed[0] == '~') {
    long long n = 0;
    for (char c : packed.substr(1)) n = n * 62 + static_cast<long long>(BASE62.find(c));
    return "MPS " + std::to_string(n + 260000);
  }
  if (packed.size() == 5 && packed[0] >= 'a' && packed[0] <= 'z') {
    return "MPS " + std::to_string((packed[0] - 'a') * 10000 + std::stoi(std::string(packed.substr(1))));
  }
  return std::string(packed);
}

inline double sexagesimal(const std::string& text) {
  double a = 0, b = 0, c = 0;
  std::sscanf(text.c_str(), "%lf %lf %lf", &a, &b, &c);
  return std::abs(a) + b / 60.0 + c / 3600.0;
}

inline std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// One optical observation line as ADES fields, in the MPC's field order.
inline AdesRecord ades_record_of(std::string_view line) {
  AdesRecord record;
  auto add = [&](std::string name, std::string value) {
    if (!value.empty()) record.emplace_back(std::move(name), std::move(value));
  };
  const std::string number = trimmed_columns(line, 1, 5);
  add("permID", number.empty() ? "" : std::to_string(std::stoi(number)));
  const std::string designation = trimmed_columns(line, 6, 7);
  add("provID", designation.empty() ? "" : _unpack_minor_planet_designation(designation));
  add("mode", line[14] == 'B' ? "CMO" : "CCD");
  add("stn", trimmed_columns(line, 78, 3));

  const std::string day = trimmed_columns(line, 24, 9);
  const int day_decimals = decimals_of(day);
  long long fraction = 0;  // in 10^-day_decimals of a day
  for (char c : day.substr(3)) fraction = fraction * 10 + (c - '0');
  long long scale = 1;
  for (int i = 0; i < day_decimals; ++i) scale *= 10;
  const long long milliseconds = (fraction * 86400000 + scale / 2) / scale;
  char time[64];
  std::snprintf(time, sizeof time, "%s-%s-%sT%02lld:%02lld:%02lld.%03lldZ", std::string(line.substr(15, 4)).c_str(),
                std::string(line.substr(20, 2)).c_str(), day.substr(0, 2).c_str(), milliseconds / 3600000,
                milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
  add("obsTime", time);

  const std::string ra = trimmed_columns(line, 33, 12);
  const std::string dec = trimmed_columns(line, 45, 12);
  add("ra", fixed(sexagesimal(ra) * 15.0, 6));
  add("dec", (dec[0] == '-' ? "-" : "") + fixed(sexagesimal(dec), 6));
  add("astCat", ades_catalogue_name(line[71]));
  const std::string mag = trimmed_columns(line, 66, 5);
  add("mag", mag);
  if (!mag.empty()) add("band", std::string(1, line[70]));
  add("ref", ades_reference(trimmed_columns(line, 73, 5)));
  add("disc", line[12] == '*' ? "*" : "");
  const char note = line[13];
  const bool letter = (note >= 'A' && note <= 'Z') || (note >= 'a' && note <= 'z');
  add(letter ? "notes" : "prog", note == ' ' ? "" : std::string(1, note));
  add("precTime", day_decimals == 6 ? "1" : "10");
  add("precRA", decimals_of(ra) == 3 ? "0.001" : "0.01");
  add("precDec", decimals_of(dec) == 2 ? "0.01" : "0.1");
  return record;
}

inline std::string ades_xml(const std::vector<AdesRecord>& records) {
  std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<ades version=\"2022\">\n  <obsBlock>\n    <obsData>\n";
  for (const AdesRecord& record : records) {
    xml += "      <optical>\n";
    for (const auto& [name, value] : record) xml += "        <" + name + ">" + value + "</" + name + ">\n";
    xml += "      </optical>\n";
  }
  return xml + "    </obsData>\n  </obsBlock>\n</ades>\n";
}

// One table with every field any record has, empty where a record has none.
inline std::string ades_psv(const std::vector<AdesRecord>& records) {
  std::vector<std::string> names;
  for (const AdesRecord& record : records) {
    for (const auto& field : record) {
      bool known = false;
      for (const std::string& name : names) known = known || name == field.first;
      if (!known) names.push_back(field.first);
    }
  }
  std::string psv = "# version=2022\n";
  for (std::size_t i = 0; i < names.size(); ++i) psv += (i > 0 ? "|" : "") + names[i];
  psv += '\n';
  for (const AdesRecord& record : records) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) psv += '|';
      for (const auto& [name, value] : record) {
        if (name == names[i]) psv += value;
      }
    }
    psv += '\n';
  }
  return psv;
}

}  // namespace vemora::testing_support
