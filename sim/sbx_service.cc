// SPDX-License-Identifier: BSD-3-Clause
#include "sim/sbx_service.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ascii_text.h"
#include "engine/formats/obs80.h"
#include "sim/submission_derivation.h"

namespace vemora::sim {
namespace {

using Json = nlohmann::json;

// Plays the SBX web service: a GET page that carries only the object's name, and a Dash callback
// that returns its observations as JSON grids. The callback reads the identifier from the request
// body, credit_of gathers the object's lines and credited station, from the observation store
// first and otherwise from the numbered catalog, and sbx_answer turns them into grids. Both
// handlers count the request before they ask for a fault, so faulted requests show in the
// statistics too.
std::string squeeze_upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '_') continue;
    out += ascii::to_upper(c);
  }
  return out;
}

// Turns runs of blanks and line breaks into one space and drops them at both ends: "  2019 \n AB12
// " becomes "2019 AB12".
std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// What the answer is built from. An "error" mode makes the callback return HTTP 500, "empty" gives
// a title with empty grids, and an empty mode is the normal answer.
struct Credit {
  std::string designation;
  std::vector<std::string> lines;  // in time order
  std::string station;             // the credited station
  std::string mode;                // "", "error" or "empty"
};

// The time to the second, 19 characters, which sorts correctly as text. A line without a readable
// time gives an empty string and so sorts first.
std::string obs_time(const std::string& line) {
  auto parsed = ParsedObs80::from_line(line);
  return parsed.observation_datetime ? format_submission_stamp(*parsed.observation_datetime).substr(0, 19) : std::string();
}

std::optional<Credit> credit_of(const ServiceContext& context, const std::string& identifier) {
  const std::string key = squeeze_upper(identifier);
  // An identifier such as "()" squeezes to nothing, and would otherwise match records that have no
  // designation.
  if (key.empty()) return std::nullopt;
  Credit credit;
  for (const auto& record : context.store.records()) {
    // The length test lets the code below read column 13 and the station columns unchecked.
    if (!record.held || record.obs80.size() < 80) continue;
    // Either the assigned designation or columns 1-12 may match. Both sides are squeezed, so "2019
    // ab12" finds "2019 AB12".
    if (squeeze_upper(record.iau_desig) != key && squeeze_upper(record.obs80.substr(0, 12)) != key) continue;
    credit.designation = record.iau_desig;
    credit.lines.push_back(record.obs80);
  }
  if (!credit.lines.empty()) {
    // Store records come in load order. Sorting puts the earliest line in front, which serves as
    // the fallback when no line has a "*".
    std::stable_sort(credit.lines.begin(), credit.lines.end(),
                     [](const std::string& a, const std::string& b) { return obs_time(a) < obs_time(b); });
    auto star = std::find_if(credit.lines.begin(), credit.lines.end(), [](const std::string& l) { return l[12] == '*'; });
    credit.station = (star == credit.lines.end() ? credit.lines.front() : *star).substr(77, 3);
    return credit;
  }
  // Reached only when the store has no match, so loaded observations take precedence over made-up
  // ones.
  const std::uint64_t number = context.numbered.number_of(identifier);
  if (number == 0) return std::nullopt;
  NumberedObject object = context.numbered.object(number);
  credit.designation = object.provisional;
  for (const auto& line : object.lines) {
    // Leaves out the line dated 2099 that a scenario can add, which would otherwise set the end of
    // the opposition.
    if (obs_time(line).rfind("2099", 0) != 0) credit.lines.push_back(line);
  }
  credit.station = object.discovery_station;
  // One setting serves two purposes: "error" and "empty" choose a mode, and other text is taken as
  // the station to credit in place of the discovery station.
  if (object.scenario.sbx) {
    if (*object.scenario.sbx == "error" || *object.scenario.sbx == "empty") {
      credit.mode = *object.scenario.sbx;
    } else {
      credit.station = *object.scenario.sbx;
    }
  }
  return credit;
}

Json grid(const char* id, Json rows) {
  return {{"namespace", "dash_ag_grid"}, {"type", "AgGrid"}, {"props", {{"id", id}, {"rowData", std::move(rows)}}}};
}

Json text_node(const char* type, const std::string& text) {
  return {{"namespace", "dash_html_components"}, {"type", type}, {"props", {{"children", text}}}};
}

// The key is the id of the div that the GET page below carries, so the two must stay the same.
Json answer_of(Json children) {
  return {{"multi", true}, {"response", {{"object-detail-content", {{"children", std::move(children)}}}}}};
}

}  // namespace

Json sbx_answer(const ServiceContext& context, const StationNames& names, const std::string& identifier) {
  auto credit = credit_of(context, identifier);
  if (!credit) {
    // An unknown object still gets both grids, without rows, so the answer has the same shape in
    // each case.
    return answer_of(Json::array({text_node("P", "No observations found for " + identifier + "."),
                                  grid("object-oppositions-grid", Json::array()),
                                  grid("object-observations-grid", Json::array())}));
  }
  Json title = text_node("H4", credit->designation);
  if (credit->mode == "empty") {
    return answer_of(Json::array({title, grid("object-oppositions-grid", Json::array()),
                                  grid("object-observations-grid", Json::array())}));
  }
  // The credited observation: the station's first line, found at the "*" when it is the discovery station.
  std::size_t credited = credit->lines.size();
  // Starting at lines.size(), an index no line has, means "none yet", and the loop stops at the
  // first match. If the credited station has no line, no row is marked as the discovery.
  for (std::size_t i = 0; i < credit->lines.size() && credited == credit->lines.size(); ++i) {
    if (credit->lines[i].substr(77, 3) == credit->station) credited = i;
  }
  Json observations = Json::array();
  for (std::size_t i = 0; i < credit->lines.size(); ++i) {
    const std::string& line = credit->lines[i];
    const std::string station = line.substr(77, 3);
    auto name = names.find(station);
    // "Tracklet Sub" is hashed from columns 1-12, the station and the calendar date, so an
    // object's lines from one station on one date share it. The modulus is 62 to the 7th power,
    // which keeps the value within seven base-62 digits.
    observations.push_back({{"Obs Time", obs_time(line)},
                            {"Station", station},
                            {"stn_name", name == names.end() ? Json(nullptr) : Json(name->second)},
                            {"Tracklet Sub", base62_fixed(fnv1a(line.substr(0, 12) + station + line.substr(15, 10)) % 3521614606208ull, 7)},
                            {"Opposition", 1},
                            {"_discovery", i == credited}});
  }
  // The lines are reported as one opposition, whatever span they cover. Start and End are the date
  // parts of the first and last line, which relies on time order.
  Json oppositions = Json::array({{{"opposition", 1},
                                   {"Disc.", "*"},
                                   {"Start", obs_time(credit->lines.front()).substr(0, 10)},
                                   {"End", obs_time(credit->lines.back()).substr(0, 10)},
                                   {"Nobs", credit->lines.size()}}});
  return answer_of(Json::array(
      {title, grid("object-oppositions-grid", std::move(oppositions)), grid("object-observations-grid", std::move(observations))}));
}

void register_sbx_service(httplib::Server& server, ServiceContext& context, const std::optional<std::string>& data_dir) {
  // Read once, at registration. The handler holds a shared pointer to the names, so they outlive
  // this function; context is captured by reference and must outlive the server.
  auto names = std::make_shared<StationNames>(station_names_for(data_dir));

  server.Post("/_dash-update-component", [&context, names](const httplib::Request& req, httplib::Response& res) {
    // Without exceptions, malformed JSON yields a discarded value that is not an object, so it
    // ends in the bad-request branch.
    auto body = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    std::string identifier;
    // Each test guards the next access, because at() throws on a missing key or index.
    bool readable = body.is_object() && body.contains("inputs") && body.at("inputs").is_array() &&
                    !body.at("inputs").empty() && body.at("inputs").at(0).is_object() &&
                    body.at("inputs").at(0).contains("value") && body.at("inputs").at(0).at("value").is_string();
    if (readable) identifier = collapsed(body.at("inputs").at(0).at("value").get<std::string>());
    context.stats.count_request(SBX_SERVICE, record_request(req, readable ? std::vector<std::string>{identifier}
                                                                           : std::vector<std::string>{}));
    ServiceCounters delta;
    delta.lines = readable ? 1 : 0;
    // When apply_transport_fault returns false the request is still answered normally, and delta
    // carries the fault into whichever stats.add follows.
    if (auto fault = context.faults.take(SBX_SERVICE)) {
      delta.faulted = 1;
      if (apply_transport_fault(*fault, res)) {
        context.stats.add(SBX_SERVICE, delta);
        return;
      }
    }
    if (!readable) {
      delta.bad_requests = 1;
      context.stats.add(SBX_SERVICE, delta);
      answer_bad_request(res, "the body must name the object in inputs[0].value");
      return;
    }
    auto credit = credit_of(context, identifier);
    // Counted as a request with one line, but as neither found nor not found.
    if (credit && credit->mode == "error") {
      context.stats.add(SBX_SERVICE, delta);
      res.status = 500;
      res.set_content("Internal Server Error\n", "text/plain; charset=utf-8");
      return;
    }
    (credit ? delta.found : delta.not_found) = 1;
    context.stats.add(SBX_SERVICE, delta);
    res.set_content(sbx_answer(context, *names, identifier).dump(), "application/json");
  });

  server.Get(R"(/object/(.+))", [&context](const httplib::Request& req, httplib::Response& res) {
    context.stats.count_request(SBX_SERVICE, record_request(req, {}));
    // The fault is added to the statistics first, because the handler may return on the next line.
    if (auto fault = context.faults.take(SBX_SERVICE)) {
      ServiceCounters delta;
      delta.faulted = 1;
      context.stats.add(SBX_SERVICE, delta);
      if (apply_transport_fault(*fault, res)) return;
    }
    // The false argument leaves a "+" as it is instead of turning it into a space.
    const std::string name = collapsed(httplib::detail::decode_url(req.matches[1], false));
    res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>SBX: " + html_escape(name) +
                        "</title></head><body>\n<div id=\"object-detail-content\">" + html_escape(name) +
                        "</div>\n</body></html>\n",
                    "text/html; charset=utf-8");
  });
}

}  // namespace vemora::sim
