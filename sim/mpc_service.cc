#include "sim/mpc_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "sim/loopback_server.h"

namespace vemora::sim {
namespace {

namespace fs = std::filesystem;

struct SimObject {
  std::string designation;  // as the page shows it: "2024 PT5", "29149"
  std::string slug;         // file name of the download: "2024_PT5"
  std::vector<std::string> lines;
  bool via_page = false;    // the download link leads to a page that links the text file
};

struct MpcData {
  fs::path root;  // DIR/mpc, or empty
  std::vector<SimObject> objects;
  std::map<std::string, std::size_t> by_key;  // squeezed upper-case identifier -> object
};

std::string squeeze_upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '_') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  return out;
}

std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::shared_ptr<MpcData> load_data(const ObservationStore& store, const std::optional<std::string>& data_dir) {
  auto data = std::make_shared<MpcData>();
  std::map<std::string, std::size_t> by_designation;
  for (const auto& record : store.records()) {
    if (record.iau_desig.empty() || !record.held) continue;
    auto [it, added] = by_designation.emplace(record.iau_desig, data->objects.size());
    if (added) {
      SimObject object;
      object.designation = record.iau_desig;
      object.slug = record.iau_desig;
      std::replace(object.slug.begin(), object.slug.end(), ' ', '_');
      std::replace(object.slug.begin(), object.slug.end(), '/', '_');
      data->objects.push_back(std::move(object));
      data->by_key[squeeze_upper(record.iau_desig)] = it->second;
    }
    auto& object = data->objects[it->second];
    object.lines.push_back(record.obs80);
    const std::string packed = squeeze_upper(record.obs80.substr(0, std::min<std::size_t>(12, record.obs80.size())));
    if (!packed.empty()) data->by_key.emplace(packed, it->second);
  }
  if (!data_dir) return data;
  data->root = fs::path(*data_dir) / "mpc";
  std::ifstream in(data->root / "objects.json");
  if (!in) return data;
  auto config = nlohmann::json::parse(in, nullptr, false);
  if (!config.is_object()) throw SimError((data->root / "objects.json").string() + ": not a JSON object");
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
  return data;
}

constexpr const char* PAGE_HEAD =
    "<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\">\n<title>MPC Database Search</title>\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"/mpc.css\">\n</head><body>\n"
    "<div id=\"main\">\n";
constexpr const char* PAGE_TAIL = "</div>\n<script type=\"text/javascript\">\n  $(\"table\").tablesorter();\n"
                                  "</script>\n</body></html>\n";

std::string obs_date(const std::string& line) { return line.size() >= 32 ? line.substr(15, 17) : std::string(); }

// Laid out like the saved 2014 UR page: heading, discovery circumstances,
// the download link, then one table row per observation.
std::string object_page(const SimObject& object) {
  std::string page = PAGE_HEAD;
  page += "  <h3>\n   " + html_escape(object.designation) + "\n</h3>\n";
  auto discovery = std::find_if(object.lines.begin(), object.lines.end(),
                                [](const std::string& l) { return l.size() > 12 && l[12] == '*'; });
  if (discovery != object.lines.end()) {
    const std::string date = obs_date(*discovery);
    page += "\n    First observed at " + html_escape(discovery->substr(77, 3)) + "\n  on " +
            html_escape(date.substr(0, 4) + "-" + date.substr(5, 2) + "-" + date.substr(8, 2)) + ".\n";
  }
  page += "<br>\n<h2>Observations</h2>\n  " + std::to_string(object.lines.size()) +
          " total observations over interval:\n  " + html_escape(obs_date(object.lines.front())) + " &ndash; " +
          html_escape(obs_date(object.lines.back())) + "\n  <br>\n  These data are available for\n  <a href=\"/tmp2/" +
          object.slug + (object.via_page ? ".html" : ".txt") +
          "\" target=\"_blank\">download</a>\n  (<a href=\"/iau/info/OpticalObs.html\" target=\"_blank\">format "
          "description</a>).\n  <br>\n  <table>\n    <tbody><tr>\n      <th>Date (UT)</th>\n      <th>J2000 RA</th>\n"
          "      <th>J2000 Dec</th>\n      <th>Magn</th>\n      <th>Location</th>\n    </tr>\n";
  for (const auto& line : object.lines) {
    if (line.size() < 80) continue;
    page += "      <tr>\n        <td class=\"ff\">" + html_escape(obs_date(line)) + "</td>\n        <td class=\"ff\">" +
            html_escape(line.substr(32, 12)) + "</td>\n        <td class=\"ff\">" + html_escape(line.substr(44, 12)) +
            "</td>\n        <td class=\"ff rj\">" + html_escape(line.substr(65, 6)) + "</td>\n        <td>" +
            html_escape(line.substr(77, 3)) + "</td>\n      </tr>\n";
  }
  page += "  </tbody></table>\n";
  return page + PAGE_TAIL;
}

std::string unknown_page(const std::string& id) {
  return std::string(PAGE_HEAD) + "  <h3>Unknown object: " + html_escape(id) + "</h3>\n" + PAGE_TAIL;
}

std::string intermediate_page(const SimObject& object) {
  return std::string(PAGE_HEAD) + "  <p>Observations of " + html_escape(object.designation) +
         " are ready.</p>\n  <p><a href=\"" + object.slug + ".txt\">Download observations</a></p>\n" + PAGE_TAIL;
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

bool fault_answered(ServiceContext& context, const httplib::Request& req, httplib::Response& res) {
  context.stats.count_request(MPC_SERVICE, record_request(req, {}));
  auto fault = context.faults.take(MPC_SERVICE);
  if (!fault) return false;
  ServiceCounters delta;
  delta.faulted = 1;
  context.stats.add(MPC_SERVICE, delta);
  return apply_transport_fault(*fault, res);
}

void serve_file(const MpcData& data, const std::string& relative, httplib::Response& res) {
  auto text = data.root.empty() ? std::nullopt : read_data_file(data.root, relative);
  if (!text) {
    res.status = 404;
    res.set_content("<html><body><h1>Not Found</h1></body></html>\n", "text/html; charset=utf-8");
    return;
  }
  res.set_content(*text, content_type_for(relative));
}

}  // namespace

std::optional<std::string> read_data_file(const fs::path& root, const std::string& relative) {
  fs::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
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

void register_mpc_service(httplib::Server& server, ServiceContext& context, const std::optional<std::string>& data_dir) {
  auto data = load_data(context.store, data_dir);

  server.Get("/db_search/show_object", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    const std::string id = req.get_param_value("object_id");
    auto it = data->by_key.find(squeeze_upper(id));
    if (id.empty() || it == data->by_key.end()) {
      res.set_content(unknown_page(id), "text/html; charset=utf-8");
      return;
    }
    res.set_content(object_page(data->objects[it->second]), "text/html; charset=utf-8");
  });

  server.Get(R"(/tmp2/([A-Za-z0-9_.\-]+)\.(txt|html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    const std::string slug = req.matches[1];
    auto object = std::find_if(data->objects.begin(), data->objects.end(), [&](const SimObject& o) { return o.slug == slug; });
    if (object == data->objects.end()) {
      res.status = 404;
      res.set_content("Not Found\n", "text/plain");
    } else if (req.matches[2] == "html") {
      res.set_content(intermediate_page(*object), "text/html; charset=utf-8");
    } else {
      res.set_content(joined(object->lines), "text/plain; charset=utf-8");
    }
  });

  // MPECs and the observatory list are files of DIR/mpc/site (primary host)
  // and DIR/mpc/alt (alternative host).
  server.Get(R"(/(mpec/.+|iau/lists/ObsCodes\.html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    serve_file(*data, "site/" + std::string(req.matches[1]), res);
  });
  server.Get(R"(/alt/(mpec/.+|iau/lists/ObsCodes\.html))", [&context, data](const httplib::Request& req, httplib::Response& res) {
    if (fault_answered(context, req, res)) return;
    serve_file(*data, "alt/" + std::string(req.matches[1]), res);
  });
}

}  // namespace vemora::sim
