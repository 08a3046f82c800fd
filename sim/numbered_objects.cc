// SPDX-License-Identifier: BSD-3-Clause
#include "sim/numbered_objects.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "base/ascii_text.h"
#include "sim/designation.h"
#include "sim/loopback_server.h"
#include "sim/submission_derivation.h"

namespace vemora::sim {
namespace {

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::minutes;
using std::chrono::seconds;

// Generates complete numbered objects (designations, observation lines, submission records and
// discovery credit) from the number itself, plus optional overrides in mpc/numbered.json.
// NumberedCatalog::load reads and checks the configuration, the number_of functions turn a
// client's spelling into a number or 0, and object() builds the result. Generated objects are not
// stored: their choices come from a hash of the number, so repeated calls on one catalog agree.
// load() refuses unknown station codes, and object() relies on that when it looks up configured
// codes without a null check. The provisional designation is a reversible encoding, so object()
// and number_of must change together.
struct Station {
  const char* code;
  double longitude;      // east, degrees
  const char* name;      // as the MPC observatory list writes it
  const char* discoverer;
  const char* site;
};

// Real surveys whose names share no word, so that a page crediting one of
// them never points at another station observing the same night.
constexpr std::array<Station, 11> STATIONS = {{
    {"703", 249.26736, "University of Arizona Catalina Sky Survey", "Catalina Sky Survey", "Catalina"},
    {"G96", 249.21128, "University of Arizona Mt. Lemmon Survey", "Mt. Lemmon Survey", "Mt. Lemmon"},
    {"F51", 203.74409, "Pan-STARRS 1, Haleakala", "Pan-STARRS 1", "Haleakala"},
    {"691", 248.39966, "Steward Observatory, Kitt Peak-Spacewatch", "Spacewatch", "Kitt Peak"},
    {"704", 253.34093, "Lincoln Laboratory ETS, New Mexico", "LINEAR", "Lincoln Laboratory ETS, New Mexico"},
    {"I41", 243.14022, "Palomar Mountain--ZTF", "Zwicky Transient Facility", "Palomar Mountain"},
    {"E12", 149.06420, "Siding Spring Survey", "Siding Spring Survey", "Siding Spring"},
    {"W68", 289.23502, "ATLAS Chile, Rio Hurtado", "ATLAS-Chile", "Rio Hurtado"},
    {"M22", 20.81059, "ATLAS South Africa, Sutherland", "ATLAS-South Africa", "Sutherland"},
    {"K88", 19.89367, "GINOP-KHK, Piszkesteto", "K. Sarneczky", "Piszkesteto"},
    {"T05", 203.74299, "ATLAS-HKO, Haleakala", "ATLAS-HKO", "Haleakala"},
}};
// T05 shares "Haleakala" with F51 and K88 is rare; numbers draw from the rest.
constexpr std::size_t DRAWN_STATIONS = 9;

constexpr std::string_view HALF_MONTH_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXY";
// Has Z as well, which makes 25 letters. That count is the base for the cycle number in object()
// and number_of.
constexpr std::string_view ORDER_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
// Designations run from 2000 A to 2023 Y: 576 half-months.
constexpr int FIRST_YEAR = 2000;
// Dividing by 24 gives back the number of years, which number_of uses as its upper limit. Changing
// this value renames nearly all objects.
constexpr std::uint64_t HALF_MONTH_SLOTS = 24 * 24;
constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;

// The match is exact, including case. The pointer leads into the static table, so it stays valid;
// an unknown code gives null.
const Station* find_station(std::string_view code) {
  for (const auto& station : STATIONS) {
    if (code == station.code) return &station;
  }
  return nullptr;
}

// Spreads neighbouring inputs far apart with shifts, xors and multiplications that wrap modulo
// 2^64. Each step can be undone, so two different inputs never give the same output. A change here
// alters the generated objects.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Brings loose spellings to one key: "(2005 ab_12)" becomes "2005AB12".
std::string squeeze_upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '_') continue;
    out += ascii::to_upper(c);
  }
  return out;
}

// False for empty text, so a caller that also limits the length can pass the text to std::stoull
// without an exception.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps the order of first mention and drops repeats: "g96, 703/G96" gives G96 and 703. Adjacent
// separators produce no empty codes.
std::vector<std::string> split_codes(const std::string& text) {
  std::vector<std::string> codes;
  std::string current;
  auto flush = [&] {
    if (!current.empty() && std::find(codes.begin(), codes.end(), current) == codes.end()) codes.push_back(current);
    current.clear();
  };
  for (char c : text) {
    if (c == ',' || c == '/' || c == ';' || c == '|' || c == ' ') {
      flush();
    } else {
      current += ascii::to_upper(c);
    }
  }
  // The last code has no separator after it, so it is stored here.
  flush();
  return codes;
}

// Right ascension and declination of the point opposite the Sun on the
// ecliptic (shifted by a few degrees), so every observation is far from the Sun.
void opposition_position(UtcTime when, double lon_shift, double latitude, double& ra_deg, double& dec_deg) {
  const auto j2000 = std::chrono::sys_days(std::chrono::year(2000) / 1 / 1) + std::chrono::hours(12);
  // Days since noon on 1 January 2000, with the fraction, as the solar formulas below expect.
  const double d = std::chrono::duration<double>(when - j2000).count() / 86400.0;
  const double mean = 280.460 + 0.9856474 * d;
  const double anomaly = (357.528 + 0.9856003 * d) * DEG;
  // Mean longitude plus the two largest terms for the Earth's elliptical orbit. This is a
  // low-precision solar position, good enough to place synthetic observations.
  const double sun = mean + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2 * anomaly);
  const double lambda = (sun + 180.0 + lon_shift) * DEG;
  const double beta = latitude * DEG;
  const double eps = 23.439 * DEG;
  // Rotates ecliptic coordinates to equatorial ones by the obliquity. The declination needs no
  // quadrant choice; the right ascension takes it from atan2, whose negative results are then
  // moved up by a full turn.
  dec_deg = std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda)) / DEG;
  ra_deg = std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps), std::cos(lambda)) / DEG;
  if (ra_deg < 0) ra_deg += 360.0;
}

std::string format_ra(double ra_deg) {
  // Adding 360 first admits the slightly negative values that obs_line can produce by subtracting
  // motion. The last modulo turns a value rounded up to 24 hours into 00 00 00.00. For example,
  // 187.5 degrees is 12.5 hours or 4500000 hundredths of a second, printed as 12 30 00.00.
  long centiseconds = std::lround(std::fmod(ra_deg + 360.0, 360.0) / 15.0 * 360000.0) % (24L * 360000);
  char text[64];
  std::snprintf(text, sizeof(text), "%02ld %02ld %02ld.%02ld ", centiseconds / 360000, centiseconds / 6000 % 60,
                centiseconds / 100 % 60, centiseconds % 100);
  return text;
}

std::string format_dec(double dec_deg) {
  // The sign is taken apart from the degrees, because -0.5 has zero whole degrees and must still
  // print as -00 30 00.0.
  const char sign = dec_deg < 0 ? '-' : '+';
  // Rounding once to whole tenths of an arcsecond before splitting lets carries reach the minutes
  // and degrees, so the seconds never print as 60.0.
  long tenths = std::lround(std::fabs(dec_deg) * 36000.0);
  char text[64];
  std::snprintf(text, sizeof(text), "%c%02ld %02ld %02ld.%01ld ", sign, tenths / 36000, tenths / 600 % 60,
                tenths / 10 % 60, tenths % 10);
  return text;
}

std::string format_obs_date(UtcTime when, int year_override = 0) {
  auto day = std::chrono::floor<days>(when);
  std::chrono::year_month_day ymd(day);
  if (year_override != 0) {
    ymd = std::chrono::year(year_override) / ymd.month() / ymd.day();
    // 29 February does not exist in a common year such as 2099, so it becomes the last day of that
    // month.
    if (!ymd.ok()) ymd = ymd.year() / ymd.month() / std::chrono::last;
  }
  const double fraction = std::chrono::duration<double>(when - day).count() / 86400.0;
  // Six in the morning gives 25000. The cap stops the final moments of a day from rounding to
  // 100000, which would need a sixth digit and shift the columns after it.
  long digits = std::min(99999L, std::lround(fraction * 100000.0));
  char text[64];
  std::snprintf(text, sizeof(text), "%04d %02u %02u.%05ld ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), digits);
  return text;
}

std::string iso_day(UtcTime when) {
  std::chrono::year_month_day ymd(std::chrono::floor<days>(when));
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

// The lines of one object share a plan: a starting position fixed by first, lon_shift and
// latitude, and a steady motion from there. This keeps tracklets from different stations on one
// path.
struct Plan {
  std::string packed;
  UtcTime first;
  double lon_shift;
  double latitude;
  // Subtracted in obs_line, so a positive value moves the object westward, as expected near
  // opposition.
  double ra_rate;   // degrees per day
  double dec_rate;
  double magnitude;
};

// Starts from 80 blanks and overwrites fixed column ranges. A replacement must be exactly as long
// as its range, or whatever lies to its right shifts; this is why the date, right ascension and
// declination formatters end in a blank.
std::string obs_line(const Plan& plan, UtcTime when, const std::string& station, bool discovery, int year_override = 0) {
  std::string line(80, ' ');
  line.replace(0, plan.packed.size(), plan.packed);
  if (discovery) line[12] = '*';
  line[14] = 'C';
  double ra = 0, dec = 0;
  // The position is taken at plan.first, not at the time of this line. Using the later time would
  // add the drift of the opposition point to the plan's own motion.
  opposition_position(plan.first, plan.lon_shift, plan.latitude, ra, dec);
  const double days_since = std::chrono::duration<double>(when - plan.first).count() / 86400.0;
  ra -= plan.ra_rate * days_since;
  dec = std::clamp(dec + plan.dec_rate * days_since, -85.0, 85.0);
  // The override changes just the printed year. The position still belongs to the real time.
  line.replace(15, 17, format_obs_date(when, year_override));
  line.replace(32, 12, format_ra(ra));
  line.replace(44, 12, format_dec(dec));
  char magnitude[8];
  // Magnitudes from 10.0 to 99.9 fill exactly the six columns, as in "17.0 V".
  std::snprintf(magnitude, sizeof(magnitude), "%4.1f V", plan.magnitude);
  line.replace(65, 6, magnitude);
  line.replace(77, 3, station);
  return line;
}

// The hour (UTC) of local midnight at the station, kept inside the UTC day
// with room for the tracklets that follow it.
double start_hour(const Station& station) {
  // Fifteen degrees of east longitude are one hour. Station 703 at 249.27 degrees is 16.62 hours
  // ahead, so its midnight falls at about 7.38 UTC.
  double hour = std::fmod(24.0 - station.longitude / 15.0 + 48.0, 24.0);
  // M22 would start at about 22.61 and is moved back to 19.5.
  return std::clamp(hour, 1.0, 19.5);
}

UtcTime at_hour(std::chrono::sys_days day, double hour) {
  return UtcTime(day) + std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(hour * 3600.0));
}

// Fields that are absent keep their defaults. A wrong type, range or station throws SimError with
// origin in front, so the message names the file and object at fault.
NumberedOverride parse_override(const nlohmann::json& fields, const std::string& origin) {
  if (!fields.is_object()) throw SimError(origin + ": must be a JSON object");
  NumberedOverride out;
  auto text_field = [&](const char* key) -> std::optional<std::string> {
    if (!fields.contains(key)) return std::nullopt;
    if (!fields.at(key).is_string()) throw SimError(origin + ": field \"" + key + "\" must be a string");
    return fields.at(key).get<std::string>();
  };
  auto int_field = [&](const char* key, long low, long high) -> std::optional<long> {
    if (!fields.contains(key)) return std::nullopt;
    const auto& value = fields.at(key);
    // The type is tested before the value is read, so a string or a fraction such as 200.0 ends in
    // this error and not in one from the JSON library.
    if (!value.is_number_integer() || value.get<long>() < low || value.get<long>() > high) {
      throw SimError(origin + ": field \"" + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
    }
    return value.get<long>();
  };
  auto check_station = [&](const std::string& code) {
    if (!find_station(code)) throw SimError(origin + ": unknown station \"" + code + "\"");
  };
  for (const auto& [key, value] : fields.items()) {
    static const std::array<std::string_view, 6> KNOWN = {"discovery_station", "page_station", "future_observation",
                                                          "page_status", "wamo_delay_ms", "sbx"};
    // Unknown names are refused, so a misspelled field cannot pass unnoticed and leave the default
    // in force.
    if (std::find(KNOWN.begin(), KNOWN.end(), key) == KNOWN.end()) throw SimError(origin + ": unknown field \"" + key + "\"");
  }
  if (auto station = text_field("discovery_station")) {
    // The code must be written exactly as in the table. T05 and K88 are accepted here although
    // they are not drawn by chance.
    check_station(*station);
    out.discovery_station = *station;
  }
  if (auto stations = text_field("page_station")) {
    out.page_stations = split_codes(*stations);
    // A text of nothing but separators, such as ",", leaves the list empty. An empty list would
    // later read as no override at all.
    if (out.page_stations.empty()) throw SimError(origin + ": field \"page_station\" names no station");
    for (const auto& code : out.page_stations) check_station(code);
  }
  if (fields.contains("future_observation")) {
    if (!fields.at("future_observation").is_boolean()) {
      throw SimError(origin + ": field \"future_observation\" must be true or false");
    }
    out.future_observation = fields.at("future_observation").get<bool>();
  }
  if (auto status = int_field("page_status", 100, 599)) out.page_status = static_cast<int>(*status);
  if (auto delay = int_field("wamo_delay_ms", 0, 600000)) out.wamo_delay_ms = static_cast<int>(*delay);
  if (auto sbx = text_field("sbx")) {
    // Two words have a meaning of their own; any other value must be a known station code.
    if (*sbx != "error" && *sbx != "empty") check_station(*sbx);
    out.sbx = *sbx;
  }
  return out;
}

}  // namespace

// Gives the five-character form used at the start of an observation line, or empty text for zero
// and for numbers beyond the packable range. Below 100000 it is padded with zeros: 433 becomes
// 00433.
std::string pack_number(std::uint64_t number) {
  if (number == 0 || number > MAX_PACKABLE_NUMBER) return {};
  char text[8];
  if (number < 100000) {
    std::snprintf(text, sizeof(text), "%05llu", static_cast<unsigned long long>(number));
    return text;
  }
  // The head character carries the ten-thousands: 203522 has head 20, which is K, and becomes
  // K3522. The last head, z, is 61, which ends this range at 619999.
  if (number < 620000) {
    static constexpr std::string_view HEADS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::snprintf(text, sizeof(text), "%c%04llu", HEADS[number / 10000], static_cast<unsigned long long>(number % 10000));
    return text;
  }
  // From 620000 on, the tilde marks the form and four base-62 digits hold the distance from
  // 620000.
  return "~" + base62_fixed(number - 620000, 4);
}

const std::map<std::string, std::string>& builtin_station_names() {
  // Built on the first call, which C++ makes safe across threads, and kept afterwards, so the
  // returned reference stays valid.
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> out;
    for (const auto& station : STATIONS) out[station.code] = station.name;
    return out;
  }();
  return names;
}

// A missing directory or file is not an error and leaves the catalog's defaults. A file that opens
// must be well formed, or loading throws.
NumberedCatalog NumberedCatalog::load(const std::optional<std::string>& data_dir,
                                      std::optional<std::uint64_t> latest_option) {
  NumberedCatalog catalog;
  if (data_dir) {
    const fs::path path = fs::path(*data_dir) / "mpc" / "numbered.json";
    std::ifstream in(path, std::ios::binary);
    if (in) {
      const std::string origin = path.string();
      // Exceptions are switched off, so broken JSON returns a discarded value. That is not an
      // object either, and both cases end in the same error below.
      auto config = nlohmann::json::parse(in, nullptr, false);
      if (!config.is_object()) throw SimError(origin + ": not a JSON object");
      if (config.contains("latest_number")) {
        const auto& latest = config.at("latest_number");
        if (!latest.is_number_unsigned()) throw SimError(origin + ": \"latest_number\" must be a whole number");
        catalog.latest_ = latest.get<std::uint64_t>();
      }
      if (config.contains("objects")) {
        const auto& objects = config.at("objects");
        if (!objects.is_object()) throw SimError(origin + ": \"objects\" must be a JSON object");
        for (const auto& [key, fields] : objects.items()) {
          // Nine digits always fit std::stoull. Leading zeros are allowed, so "00433" and "433"
          // name the same entry.
          if (!all_digits(key) || key.size() > 9 || std::stoull(key) == 0) {
            throw SimError(origin + ": object \"" + key + "\" is not a number");
          }
          catalog.overrides_[std::stoull(key)] = parse_override(fields, origin + ": object " + key);
        }
      }
    }
  }
  // The option wins over the file. The limits are checked afterwards on the final value, so a
  // lower option can make an override in the file fail to load.
  if (latest_option) catalog.latest_ = *latest_option;
  if (catalog.latest_ > MAX_PACKABLE_NUMBER) {
    throw SimError("latest number " + std::to_string(catalog.latest_) + " is above " +
                   std::to_string(MAX_PACKABLE_NUMBER) + ", the largest number an obs80 line can carry");
  }
  for (const auto& [number, scenario] : catalog.overrides_) {
    if (number > catalog.latest_) {
      throw SimError("numbered object " + std::to_string(number) + " is above the latest number " +
                     std::to_string(catalog.latest_));
    }
  }
  return catalog;
}

// The pointer leads into the catalog's own map, so it must not outlive the catalog.
const NumberedOverride* NumberedCatalog::override_of(std::uint64_t number) const {
  auto it = overrides_.find(number);
  return it == overrides_.end() ? nullptr : &it->second;
}

// Tries plain digits, then the packed form, then a provisional designation, and gives 0 when
// nothing fits. Digits come first, so 00433 is read as 433 without unpacking.
std::uint64_t NumberedCatalog::number_of(std::string_view identifier) const {
  const std::string key = squeeze_upper(identifier);
  std::uint64_t number = 0;
  if (all_digits(key)) {
    if (key.size() > 9) return 0;
    number = std::stoull(key);
  } else if (key.size() == 5) {
    // Packed numbers are case-sensitive; look at the identifier as given.
    std::string packed;
    // Case decides the value: K3522 stands for 203522, but k3522 for 463522. The upper-case key
    // would confuse the two.
    for (char c : identifier) {
      if (c != ' ' && c != '(' && c != ')') packed += c;
    }
    if (auto unpacked = unpack_number(packed); !unpacked.empty()) number = std::stoull(unpacked);
  }
  if (number == 0 && key.size() >= 6 && all_digits(key.substr(0, 4))) {
    // A provisional designation "YYYY XY<cycle>" names the number it was made from.
    const int year = std::stoi(key.substr(0, 4));
    const std::size_t half = HALF_MONTH_LETTERS.find(key[4]);
    const std::size_t order = ORDER_LETTERS.find(key[5]);
    const std::string cycle = key.substr(6);
    // Leading zeros and an explicit cycle of 0 are refused, because object() never writes them. An
    // accepted designation thus has one spelling of its cycle.
    const bool cycle_ok = cycle.empty() || (all_digits(cycle) && cycle.size() <= 4 && (cycle.size() == 1 || cycle[0] != '0'));
    if (year >= FIRST_YEAR && year < FIRST_YEAR + static_cast<int>(HALF_MONTH_SLOTS / 24) &&
        half != std::string_view::npos && order != std::string_view::npos && cycle_ok && cycle != "0") {
      // Reverses the encoding in object(). For 2005 AB12 the slot is 5 * 24 + 0 = 120 and the rest
      // is 12 * 25 + 1 = 301, so the number is 301 * 576 + 120 + 1 = 173497.
      const std::uint64_t slot = static_cast<std::uint64_t>(year - FIRST_YEAR) * 24 + half;
      const std::uint64_t rest = (cycle.empty() ? 0 : std::stoull(cycle)) * 25 + order;
      number = rest * HALF_MONTH_SLOTS + slot + 1;
    }
  }
  // A well-formed identifier can still name a number outside the catalog, which is reported as 0
  // just like an unreadable one.
  return exists(number) ? number : 0;
}

// Reads the first five columns, where obs_line puts the packed number. A shorter line or an
// unreadable field gives 0.
std::uint64_t NumberedCatalog::number_of_line(std::string_view line) const {
  if (line.size() < 5) return 0;
  const std::string unpacked = unpack_number(line.substr(0, 5));
  if (unpacked.empty()) return 0;
  const std::uint64_t number = std::stoull(unpacked);
  return exists(number) ? number : 0;
}

std::uint64_t NumberedCatalog::number_of_slug(std::string_view slug) const {
  if (!all_digits(slug) || slug.size() > 9) return 0;
  const std::uint64_t number = std::stoull(std::string(slug));
  // Comparing with the number written back refuses leading zeros, so an object has one slug: 433
  // matches but 00433 does not.
  return exists(number) && std::to_string(number) == slug ? number : 0;
}

// Throws std::out_of_range for a number outside the catalog, so callers need to deal with the 0 of
// the lookup functions first.
NumberedObject NumberedCatalog::object(std::uint64_t number) const {
  if (!exists(number)) throw std::out_of_range("no numbered object " + std::to_string(number));
  NumberedObject object;
  object.number = number;
  object.designation = std::to_string(number);
  object.slug = object.designation;
  if (const auto* scenario = override_of(number)) object.scenario = *scenario;
  const NumberedOverride& scenario = object.scenario;

  const std::uint64_t h = mix(number);
  // A salt always gives the same draw for one number. New choices need an unused salt, or they
  // become tied to an existing one; a fresh salt leaves the other choices as they were.
  auto draw = [&](int salt, std::uint64_t span) { return mix(h + static_cast<std::uint64_t>(salt)) % span; };

  // The station of the "*" tracklet; the page credits it unless told otherwise.
  std::vector<std::string> page = scenario.page_stations;
  std::string discovery;
  if (scenario.discovery_station) {
    discovery = *scenario.discovery_station;
  } else {
    for (std::size_t i = 0; i < DRAWN_STATIONS && discovery.empty(); ++i) {
      // Starts at the drawn station and steps past those the page credits. A page_station override
      // without a discovery_station therefore sets the credit apart from the asterisk tracklet.
      std::string code = STATIONS[(draw(1, DRAWN_STATIONS) + i) % DRAWN_STATIONS].code;
      if (std::find(page.begin(), page.end(), code) == page.end()) discovery = code;
    }
  }
  if (page.empty()) page = {discovery};
  object.discovery_station = discovery;
  object.page_stations = page;

  // The provisional designation encodes the number: half-month slot, then
  // order letter and cycle, so every designation names exactly one number.
  const std::uint64_t k = number - 1;
  // For number 173497, k is 173496: the slot is 120, the first half of January 2005, and the rest
  // is 301, giving letter B and cycle 12, hence 2005 AB12.
  const auto slot = static_cast<unsigned>(k % HALF_MONTH_SLOTS);
  const std::uint64_t rest = k / HALF_MONTH_SLOTS;
  const int year = FIRST_YEAR + static_cast<int>(slot / 24);
  const unsigned half_month = slot % 24;
  const auto month = std::chrono::month(half_month / 2 + 1);
  const unsigned month_days = static_cast<unsigned>((std::chrono::year(year) / month / std::chrono::last).day());
  const unsigned first_day = half_month % 2 == 0 ? 1 : 16;
  // The second half runs from day 16 to the end of the month. February 2005 has 28 days, so the
  // span is 13 and the day falls between 16 and 28.
  const unsigned span = half_month % 2 == 0 ? 15 : month_days - 15;
  const auto day = std::chrono::sys_days(std::chrono::year(year) / month /
                                         std::chrono::day(first_day + static_cast<unsigned>(draw(3, span))));
  // A cycle of 0 is left out, and number_of reads a missing cycle as 0.
  object.provisional = std::to_string(year) + " " + HALF_MONTH_LETTERS[half_month] + ORDER_LETTERS[rest % 25] +
                       (rest / 25 > 0 ? std::to_string(rest / 25) : std::string());

  Plan plan;
  plan.packed = pack_number(number);
  // The draws become shifts of -10 to 10 degrees, latitudes of -15 to 15, right ascension rates of
  // 0.15 to 0.44, declination rates of -0.20 to 0.20 and magnitudes of 17.0 to 21.4.
  plan.lon_shift = static_cast<double>(draw(4, 21)) - 10.0;
  plan.latitude = static_cast<double>(draw(5, 31)) - 15.0;
  plan.ra_rate = 0.15 + static_cast<double>(draw(6, 30)) / 100.0;
  plan.dec_rate = (static_cast<double>(draw(7, 41)) - 20.0) / 100.0;
  plan.magnitude = 17.0 + static_cast<double>(draw(8, 45)) / 10.0;

  std::vector<std::pair<UtcTime, std::string>> timeline;  // time, line
  const Station& found_at = *find_station(discovery);
  const UtcTime start = at_hour(day, start_hour(found_at)) + minutes(static_cast<int>(draw(9, 30)));
  plan.first = start;
  UtcTime last = start;
  // Four observations 18 minutes apart, with the asterisk on the first. After the loop, last marks
  // the end of the tracklet, from which the other credited stations are timed.
  for (int k = 0; k < 4; ++k) {
    last = start + minutes(18 * k);
    timeline.emplace_back(last, obs_line(plan, last, discovery, k == 0));
  }
  object.discovery_obs_time = iso_day(start) + format_submission_stamp(start).substr(10, 9);

  // Other stations the page credits observed later the same UTC day and
  // reported later, so WAMO's winner stays at the "*" tracklet.
  int extra = 0;
  for (const auto& code : page) {
    if (code == discovery) continue;
    // Successive stations start 50 minutes apart and observe for 24, so their tracklets do not
    // overlap.
    const UtcTime begin = last + minutes(20 + 50 * extra++);
    for (int k = 0; k < 3; ++k) {
      const UtcTime when = begin + minutes(12 * k);
      timeline.emplace_back(when, obs_line(plan, when, code, false));
    }
  }

  // Follow-up on later nights from stations that had no part in the discovery.
  const std::array<int, 3> offsets = {1, 2, 4};
  std::size_t pick = draw(10, DRAWN_STATIONS);
  UtcTime latest_follow_up = start;
  for (int offset : offsets) {
    const Station* station = nullptr;
    while (station == nullptr) {
      // The index keeps moving from night to night, so the next night begins its search at the
      // following station.
      const Station& candidate = STATIONS[pick++ % DRAWN_STATIONS];
      if (candidate.code != discovery && std::find(page.begin(), page.end(), candidate.code) == page.end()) {
        station = &candidate;
      }
    }
    // Adding the offset to the salt gives the three nights separate draws, with salts 12, 13 and
    // 15.
    const UtcTime begin = at_hour(day + days(offset), start_hour(*station)) + minutes(static_cast<int>(draw(11 + offset, 40)));
    for (int k = 0; k < 3; ++k) {
      latest_follow_up = begin + minutes(15 * k);
      timeline.emplace_back(latest_follow_up, obs_line(plan, latest_follow_up, station->code, false));
    }
  }
  // Puts the lines in time order whatever order they were made in. A stable sort keeps equal times
  // in insertion order, so the result is repeatable.
  std::stable_sort(timeline.begin(), timeline.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [when, line] : timeline) object.lines.push_back(std::move(line));

  // Neighbouring numbers start 8 apart in the first counter and 64 apart in the second, so their
  // ids stay distinct while one object uses no more than that. Number 433 starts at 1000003464 and
  // 27713.
  IdCounters counters{1000000000ull + number * 8, number * 64 + 1};
  // Runs before the misdated line is added, so that line has no submission record derived from it.
  object.records = derive_submissions(object.lines, counters);
  if (scenario.future_observation) {
    // A typing slip in the year: the line the MPC holds is dated in 2099.
    object.lines.push_back(obs_line(plan, latest_follow_up, object.lines.back().substr(77, 3), false, 2099));
  }

  const Station* first_credit = find_station(page.front());
  object.discovery.date = iso_day(start);
  std::string sites, discoverers;
  // Names are joined in page order: G96 and 703 give the site "Mt. Lemmon and Catalina". The date
  // above is that of the asterisk tracklet, even when the page credits other stations.
  for (const auto& code : page) {
    const Station& station = *find_station(code);
    sites += (sites.empty() ? "" : " and ") + std::string(station.site);
    discoverers += (discoverers.empty() ? "" : " and ") + std::string(station.discoverer);
  }
  object.discovery.site = page.size() == 1 ? first_credit->site : sites;
  object.discovery.discoverer = discoverers;
  return object;
}

}  // namespace vemora::sim
