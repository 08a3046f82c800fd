// SPDX-License-Identifier: BSD-3-Clause
#include "sim/mpc_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "base/ascii_text.h"
#include "sim/loopback_server.h"
#include "sim/object_page.h"

namespace vemora::sim {
namespace {

namespace fs = std::filesystem;

// One object built from the store's records, with what its page and its text download need. The
// observation line itself is the key of refs.
struct SimObject {
  std::string designation;  // as the page shows it: "2024 PT5", "29149"
  std::string slug;         // file name of the download: "2024_PT5"
  std::vector<std::string> lines;
  std::map<std::string, std::string> refs;
  bool via_page = false;    // the download link leads to a page that links the text file
  std::optional<DiscoveryText> discovery;
};

// Filled once by load_data and then only read by the handlers. by_key holds positions in objects,
// which stay valid because objects are only ever appended; several keys may lead to one object.
struct MpcData {
  fs::path root;  // DIR/mpc, or empty
  std::vector<SimObject> objects;
  std::map<std::string, std::size_t> by_key;  // squeezed upper-case identifier -> object
  StationNames station_names;
};

// Brings different spellings to one key: "2024 PT5", "2024_pt5" and "(2024 PT5)" all become
// "2024PT5". Both stored keys and looked-up identifiers must pass through here, or they would not
// meet.
std::string squeeze_upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '_') continue;
    out += ascii::to_upper(c);
  }
  return out;
}

// Groups the store's records into objects first, then applies objects.json, whose entries refer to
// objects by key. Missing data or a missing file is accepted; a file that is not a JSON object, or
// a bad discovery entry, throws SimError while the server is still being set up.
std::shared_ptr<MpcData> load_data(const ObservationStore& store, const std::optional<std::string>& data_dir) {
  auto data = std::make_shared<MpcData>();
  std::map<std::string, std::size_t> by_designation;
  for (const auto& record : store.records()) {
    // Records without a designation, or not held, get no page and no download.
    if (record.iau_desig.empty() || !record.held) continue;
    // The value is the position the new object is about to take. For a designation seen before,
    // emplace changes nothing and returns the existing position.
    auto [it, added] = by_designation.emplace(record.iau_desig, data->objects.size());
    if (added) {
      SimObject object;
      object.designation = record.iau_desig;
      object.slug = record.iau_desig;
      // The slug is used in a URL and must fit the download route, which allows neither spaces nor
      // slashes: "C/2023 A3" becomes "C_2023_A3".
      std::replace(object.slug.begin(), object.slug.end(), ' ', '_');
      std::replace(object.slug.begin(), object.slug.end(), '/', '_');
      data->objects.push_back(std::move(object));
      data->by_key[squeeze_upper(record.iau_desig)] = it->second;
    }
    auto& object = data->objects[it->second];
    object.lines.push_back(record.obs80);
    if (!record.ref.empty()) object.refs[record.obs80] = record.ref;
    // The first 12 columns hold the packed designation, so an object can also be looked up in its
    // packed form.
    const std::string packed = squeeze_upper(record.obs80.substr(0, std::min<std::size_t>(12, record.obs80.size())));
    // Here emplace keeps an existing key, while the designation above is assigned and overwrites.
    // A packed form therefore never takes a key away from a designation.
    if (!packed.empty()) data->by_key.emplace(packed, it->second);
  }
  data->station_names = station_names_for(data_dir);
  if (!data_dir) return data;
  data->root = fs::path(*data_dir) / "mpc";
  std::ifstream in(data->root / "objects.json");
  if (!in) return data;
  const std::string origin = (data->root / "objects.json").string();
  // Parsing is set not to throw; broken JSON gives a value that is not an object, and the next
  // line reports it.
  auto config = nlohmann::json::parse(in, nullptr, false);
  if (!config.is_object()) throw SimError(origin + ": not a JSON object");
  // Maps extra names to objects that already have a key. An entry whose target is unknown is
  // skipped without an error.
  if (auto names = config.find("names"); names != config.end() && names->is_object()) {
    for (auto it = names->begin(); it != names->end(); ++it) {
      if (!it.value().is_string()) continue;
      auto target = data->by_key.find(squeeze_upper(it.value().get<std::string>()));
      if (target != data->by_key.end()) data->by_key[squeeze_upper(it.key())] = target->second;
    }
  }
  if (auto via = config.find("via_page"); via != config.end() && via->is_array()) {
    for (const auto& designation : *via) {
      if (!designation.is_string()) continue;
      auto target = data->by_key.find(squeeze_upper(designation.get<std::string>()));
      if (target != data->by_key.end()) data->objects[target->second].via_page = true;
    }
  }
  // Stricter than the two sections above: a missing field or an unknown object stops the start. It
  // is read after "names", so an entry may also use one of those extra names.
  if (auto discovery = config.find("discovery"); discovery != config.end()) {
    if (!discovery->is_object()) throw SimError(origin + ": \"discovery\" must be a JSON object");
    for (auto it = discovery->begin(); it != discovery->end(); ++it) {
      const auto& fields = it.value();
      DiscoveryText text;
      // Pairs each required key with the field it fills, so all three share one check.
      for (auto [key, target] : {std::pair{"date", &text.date}, std::pair{"site", &text.site},
                                 std::pair{"discoverer", &text.discoverer}}) {
        if (!fields.is_object() || !fields.contains(key) || !fields.at(key).is_string()) {
          throw SimError(origin + ": discovery of \"" + it.key() + "\" needs the strings date, site and discoverer");
        }
        *target = fields.at(key).get<std::string>();
      }
      auto target = data->by_key.find(squeeze_upper(it.key()));
      if (target == data->by_key.end()) throw SimError(origin + ": discovery of unknown object \"" + it.key() + "\"");
      data->objects[target->second].discovery = text;
    }
  }
  return data;
}

std::string data_object_page(const SimObject& object, const StationNames& names) {
  PageContent content;
  content.heading = object.designation;
  content.slug = object.slug;
  content.via_page = object.via_page;
  content.lines = object.lines;
  content.refs = object.refs;
  content.discovery = object.discovery;
  return object_page(content, names);
}

// The counterpart of data_object_page for objects of the numbered catalogue. It shows both
// designations in the heading and sets the orbit flag.
std::string numbered_page(const NumberedObject& object, const StationNames& names) {
  PageContent content;
  content.heading = "(" + object.designation + ") = " + object.provisional;
  content.slug = object.slug;
  content.lines = object.lines;
  for (const auto& record : object.records) content.refs[record.obs80] = record.ref;
  content.discovery = object.discovery;
  content.orbit = true;
  return object_page(content, names);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

const char* content_type_for(const std::string& path) {
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0; };
  if (ends(".html") || ends(".htm")) return "text/html; charset=utf-8";
  return "text/plain; charset=utf-8";
}

// To be called once, first thing in each handler: it counts the request and uses up one step of a
// counted fault. True means the handler must return without writing its own answer. False can also
// follow a fault, when the normal answer is still due.
bool fault_answered(ServiceContext& context, const httplib::Request& req, httplib::Response& res) {
  // Counted before the fault is taken, so requests that end in a fault appear in the statistics as
  // well.
  context.stats.count_request(MPC_SERVICE, record_request(req, {}));
  auto fault = context.faults.take(MPC_SERVICE);
  if (!fault) return false;
  ServiceCounters delta;
  delta.faulted = 1;
  context.stats.add(MPC_SERVICE, delta);
  return apply_transport_fault(*fault, res);
}

void serve_file(const MpcData& data, const std::string& relative, httplib::Response& res) {
  // Without a data folder the root is empty, and every file request ends in the 404 below.
  auto text = data.root.empty() ? std::nullopt : read_data_file(data.root, relative);
  if (!text) {
    res.status = 404;
    res.set_content("<html><body><h1>Not Found</h1></body></html>\n", "text/html; charset=utf-8");
    return;
  }
  res.set_content(*text, content_type_for(relative));
}

}  // namespace

// Returns nothing for a path that is empty, absolute, contains a "." or ".." part, or does not
// name a readable regular file. An empty file gives an empty string, which serve_file sends as a
// normal answer.
std::optional<std::string> read_data_file(const fs::path& root, const std::string& relative) {
  fs::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
  // Checked part by part, so "mpec/../x" is refused while a name like "a..b" is allowed.
  for (const auto& part : rel) {
    if (part == ".." || part == ".") return std::nullopt;
  }
  const fs::path path = root / rel;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The data is loaded once, here, so records that enter the store later do not show up in these
// pages. Each handler holds a share of the data and keeps it alive, but context is captured by
// reference and must outlive the server's handlers.
void register_mpc_service(httplib::Server& server, ServiceContext& context, const std::optional<std::string>& data_dir) {
  auto data = load_data(context.store, data_dir);

  server.Get("/db_search/show_object", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    const std::string id = req.get_param_value("object_id");
    // Objects from the store come first; the numbered catalogue is asked only when no key matches.
    if (auto it = data->by_key.find(squeeze_upper(id)); !id.empty() && it != data->by_key.end()) {
      res.set_content(data_object_page(data->objects[it->second], data->station_names), "text/html; charset=utf-8");
      return;
    }
    if (const std::uint64_t number = context.numbered.number_of(id); number != 0) {
      // A scenario may replace the page of a single number with a bare status, for example 503
      // with a short text.
      const auto* scenario = context.numbered.override_of(number);
      if (scenario != nullptr && scenario->page_status) {
        res.status = *scenario->page_status;
        res.set_content(res.status == 503 ? "Service Unavailable\n" : "Error\n", "text/plain; charset=utf-8");
        return;
      }
      res.set_content(numbered_page(context.numbered.object(number), data->station_names), "text/html; charset=utf-8");
      return;
    }
    // No error status is set here: an unknown identifier gets an ordinary page that says so, not a
    // 404.
    res.set_content(unknown_object_page(id), "text/html; charset=utf-8");
  });

  // The two groups are slug and extension: "/tmp2/2024_PT5.txt" gives "2024_PT5" and "txt". For a
  // store object, html returns the page in between and txt the observation lines.
  server.Get(R"(/tmp2/([A-Za-z0-9_.\-]+)\.(txt|html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    const std::string slug = req.matches[1];
    const bool html = req.matches[2] == "html";
    auto object = std::find_if(data->objects.begin(), data->objects.end(), [&](const SimObject& o) { return o.slug == slug; });
    if (object != data->objects.end()) {
      if (html) {
        res.set_content(intermediate_page(object->designation, object->slug), "text/html; charset=utf-8");
      } else {
        res.set_content(joined(object->lines), "text/plain; charset=utf-8");
      }
      return;
    }
    // Numbered objects have only the text download, so asking for their html ends in the 404.
    if (const std::uint64_t number = context.numbered.number_of_slug(slug); number != 0 && !html) {
      res.set_content(joined(context.numbered.object(number).lines), "text/plain; charset=utf-8");
      return;
    }
    res.status = 404;
    res.set_content("Not Found\n", "text/plain");
  });

  // MPECs and the observatory list are files of DIR/mpc/site (primary host)
  // and DIR/mpc/alt (alternative host).
  server.Get(R"(/(mpec/.+|iau/lists/ObsCodes\.html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    serve_file(*data, "site/" + std::string(req.matches[1]), res);
  });
  // Same paths as above behind "/alt". The group leaves that prefix out, so it is put back as the
  // folder name; both hosts share one fault switch and one set of counters.
  server.Get(R"(/alt/(mpec/.+|iau/lists/ObsCodes\.html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    serve_file(*data, "alt/" + std::string(req.matches[1]), res);
  });
}

}  // namespace vemora::sim
