// SPDX-License-Identifier: BSD-3-Clause
#include "sources/sbx.h"

#include <re2/re2.h>

#include <algorithm>
#include <vector>

#include "base/json_read.h"
#include "base/service_urls.h"
#include "net/http.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_site.h"

namespace vemora {
namespace {

using Json = nlohmann::json;

// Every node of the answer, depth first, without recursion: the answer comes
// from outside and may nest arbitrarily deep.
template <typename Visit>
void walk(const Json& root, Visit visit) {
  // Holds pointers into `root`, which has to stay unchanged during the walk.
  std::vector<const Json*> stack = {&root};
  while (!stack.empty()) {
    const Json* node = stack.back();
    stack.pop_back();
    visit(*node);
    if (node->is_object() || node->is_array()) {
      std::vector<const Json*> children;
      for (const Json& child : *node) children.push_back(&child);
      // Pushed in reverse, so the first child is popped first and nodes are visited in the order
      // of the answer. The callers' "first match wins" depends on this.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
}

// A missing key and a null both give an empty text. Strings come without quotes and numbers in
// their JSON form, so the number 3 and the string "3" compare equal.
std::string as_text(const Json& row, std::string_view key) {
  auto it = row.find(std::string(key));
  if (it == row.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
  return it->dump();
}

// Without a station code the result is empty, even if the row has a name; without a name it is the
// code alone.
std::string station_text(const Json& row) {
  std::string station = as_text(row, "Station");
  if (station.empty()) return {};
  std::string name = as_text(row, "stn_name");
  return name.empty() ? station : station + " - " + name;
}

// Empty parts are skipped together with their separator, so callers can pass optional fields
// without testing them.
std::string join_parts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

// An empty value loses its label too, which lets join_parts drop the whole part.
std::string labelled(std::string_view label, const std::string& value) {
  return value.empty() ? std::string() : std::string(label) + value;
}

// Compares the times as text, so the order is that of time only where the texts sort that way, as
// year-first times of one format do. A row without a time comes first, and rows with equal times
// keep the order of the answer.
void sort_by_obs_time(std::vector<const Json*>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json* a, const Json* b) { return as_text(*a, "Obs Time") < as_text(*b, "Obs Time"); });
}

// Takes blanks and colons off both ends, among them the ": " that the credit texts are built with.
// A text of nothing else gives an empty result.
std::string strip_credit(std::string_view text) {
  std::size_t b = text.find_first_not_of(" :");
  if (b == std::string::npos) return {};
  std::size_t e = text.find_last_not_of(" :");
  return std::string(text.substr(b, e - b + 1));
}

// Used when the rows give no credit. A "Discovered by" sentence beats a "No observations found"
// text wherever the two stand in the answer, and a fixed message replaces both if neither is
// there. The result is therefore not empty.
std::string text_fallback(const Json& answer) {
  static const RE2 discovered_by(R"((?i)\bDiscovered\s+by\b)");
  std::string no_observations;
  std::string discovered;
  walk(answer, [&](const Json& node) {
    // walk cannot be stopped early, so after a hit the remaining nodes are passed over here.
    if (!discovered.empty() || !node.is_string()) return;
    std::string text = normalize_space(strip_tags(node.get_ref<const std::string&>()));
    if (RE2::PartialMatch(text, discovered_by)) {
      std::size_t b = text.find_first_not_of(". ");
      std::size_t e = text.find_last_not_of(". ");
      // Dots and blanks are cut from both ends before one dot is added, so a sentence that already
      // ends in a dot does not get two.
      discovered = (b == std::string::npos ? std::string() : text.substr(b, e - b + 1)) + ".";
    } else if (no_observations.empty() && text.find("No observations found") != std::string::npos) {
      no_observations = text;
    }
  });
  if (!discovered.empty()) return discovered;
  if (!no_observations.empty()) return no_observations;
  return "SBX: keine automatisch lesbare Discovery-Zeile gefunden";
}

}  // namespace

std::string sbx_object_url(std::string_view object) {
  return require_service_url(Service::kSbx) + std::string(SBX_OBJECT_PATH) + percent_encode(object);
}

std::string sbx_dash_update_url() { return require_service_url(Service::kSbx) + std::string(SBX_DASH_UPDATE_PATH); }

// The ids and property names tie the parts together: the changed property is the input's id and
// property joined by a dot, and `output` joins those of `outputs` the same way. The ordered JSON
// type keeps the keys in the order they are set here.
std::string sbx_request_body(std::string_view identifier) {
  nlohmann::ordered_json body;
  body["output"] = "object-detail-content.children";
  body["outputs"] = {{"id", "object-detail-content"}, {"property", "children"}};
  nlohmann::ordered_json input;
  input["id"] = "object-detail-designation";
  input["property"] = "data";
  input["value"] = std::string(identifier);
  body["inputs"] = nlohmann::ordered_json::array({input});
  body["state"] = nlohmann::ordered_json::array();
  body["changedPropIds"] = nlohmann::ordered_json::array({"object-detail-designation.data"});
  // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
  // default handler would throw.
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Starts from a starred summary row and looks for the observation behind it, by opposition.
// Without such a summary it takes the earliest row flagged as a discovery, and without that it
// returns an empty text. The collected rows are pointers into `answer`.
std::string sbx_discovery_credit_from_rows(const Json& answer, std::string_view identifier) {
  std::vector<const Json*> rows;
  walk(answer, [&](const Json& node) {
    if (!node.is_object()) return;
    auto it = node.find("rowData");
    if (it == node.end() || !it->is_array()) return;
    for (const Json& row : *it) {
      if (row.is_object()) rows.push_back(&row);
    }
  });

  std::vector<const Json*> summaries, discoveries;
  for (const Json* row : rows) {
    std::string disc = as_text(*row, "Disc.");
    if (disc.empty()) disc = as_text(*row, "Disc");
    auto opposition = row->find("opposition");
    // A summary row needs both the star and an opposition, since the opposition is what links it
    // to observation rows.
    if (disc.find('*') != std::string::npos && opposition != row->end() && !opposition->is_null()) {
      summaries.push_back(row);
    }
    auto flag = row->find("_discovery");
    // Only a JSON true counts; a string "true" or a number 1 does not.
    if (flag != row->end() && flag->is_boolean() && flag->get<bool>()) discoveries.push_back(row);
  }

  std::string id(identifier);
  if (!summaries.empty()) {
    const Json& summary = *summaries.front();
    std::string o = as_text(summary, "opposition");
    std::string start = as_text(summary, "Start"), end = as_text(summary, "End");
    std::vector<const Json*> matching;
    for (const Json* row : discoveries) {
      // Summary rows spell the key "opposition", the rows compared here "Opposition"; lookups are
      // case-sensitive.
      if (as_text(*row, "Opposition") == o) matching.push_back(row);
    }
    // If no flagged row shares the opposition, any row of that opposition with a station is taken,
    // and the earliest of them is named below.
    if (matching.empty()) {
      for (const Json* row : rows) {
        if (!as_text(*row, "Station").empty() && as_text(*row, "Opposition") == o) matching.push_back(row);
      }
    }
    if (matching.empty()) {
      // With no observation row left, the credit rests on the summary alone and names no station.
      return strip_credit(": SBX preliminary discovery credit (*) for " + id + ", opposition " + o + ", period " +
                          start + " to " + end);
    }
    sort_by_obs_time(matching);
    const Json& first = *matching.front();
    std::string period = start.empty() && end.empty() ? std::string() : "period " + start + " to " + end;
    return strip_credit(": " + join_parts({"SBX preliminary discovery credit (*)", id, station_text(first),
                                           labelled("observation ", as_text(first, "Obs Time")),
                                           labelled("tracklet ", as_text(first, "Tracklet Sub")),
                                           labelled("opposition ", o), period}));
  }
  if (!discoveries.empty()) {
    sort_by_obs_time(discoveries);
    const Json& first = *discoveries.front();
    return strip_credit(": " + join_parts({"SBX discovery row", id, station_text(first),
                                           labelled("observation ", as_text(first, "Obs Time"))}));
  }
  return {};
}

SbxResult fetch_sbx_discovery(std::string_view object_identifier, std::chrono::milliseconds timeout) {
  std::string identifier = normalize_space(object_identifier);
  // A blank identifier sends no request and returns with both texts empty, so an empty error does
  // not prove that there is a credit.
  if (identifier.empty()) return {};
  // The address and the body are built inside the try as well, so a std::exception thrown there
  // also comes back as error text.
  try {
    net::HttpRequest request;
    request.method = "POST";
    request.url = sbx_dash_update_url();
    request.headers = HTTP_HEADERS();
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = sbx_request_body(identifier);
    request.timeout = timeout;
    request.max_response_bytes = SBX_ANSWER_MAX_BYTES;
    net::HttpResponse response = net::transport().send(request);
    if (response.status < 200 || response.status > 299) {
      return {"", "SBX answered HTTP " + std::to_string(response.status) + " for " + request.url};
    }
    Json answer = read_json_or_discarded(decode_text(response.body, response.declared_charset()));
    // Text that is not JSON is seen by the discarded state of the value, and has to be caught
    // before the rows are read.
    if (answer.is_discarded()) return {"", "SBX answer is not valid JSON"};
    std::string credit = sbx_discovery_credit_from_rows(answer, identifier);
    if (!credit.empty()) return {credit, ""};
    // An answer without a credit is not an error: its fallback message goes into `credit`, and
    // `error` stays empty.
    return {text_fallback(answer), ""};
  } catch (const std::exception& error) {
    return {"", error.what()};
  }
}

// Tries the page's designation, then the winner's identification, then the name given, and returns
// the first plausible one. If none is plausible, the given name is returned anyway, with its
// spaces normalised.
std::string sbx_object_from_page_or_wamo(std::string_view obj, const MpcDiscovery& mpc, const WamoWinner& winner) {
  static const RE2 bracketed_number(R"(\((\d+)\))");
  for (std::string_view candidate : {std::string_view(mpc.designation), std::string_view(winner.identified_as), obj}) {
    std::string text = normalize_space(candidate);
    std::string digits;
    // A number in brackets is reduced to its digits, so "(1234)" becomes "1234". The match has to
    // cover the whole text; "(1234) Name" stays as it is.
    if (RE2::FullMatch(text, bracketed_number, &digits)) text = digits;
    if (plausible_sbx_object(text)) return text;
  }
  return normalize_space(obj);
}

}  // namespace vemora
