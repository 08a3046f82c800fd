// SPDX-License-Identifier: BSD-3-Clause
#include "sim/neocp_service.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "sim/mpc_service.h"

namespace vemora::sim {
namespace {

namespace fs = std::filesystem;

// The mirror's files never change while the simulator runs.
constexpr const char* MIRROR_LAST_MODIFIED = "Sat, 13 Jun 2026 21:20:00 GMT";

// Serves canned NEOCP data over HTTP: the observation script, pseudo-MPEC pages and two mirror
// files, read from the neocp directory below the data directory. The handlers set up in
// register_neocp_service share one order: count the request, let a pending fault answer, then look
// for the file. Object names from the client must pass safe_name before they become part of a
// path. Page text goes through lines_of and escape, while mirror files go out unchanged with an
// ETag and a date that a client can send back to get a 304.
bool safe_name(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A file with CRLF endings gives the same lines as one with LF. Blank lines are kept, but a final
// newline adds no extra empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Works in one pass over the input, so the ampersands that the replacements bring in are not
// escaped a second time.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The observation script's answer: the lines in a preformatted block.
std::string showobsorbs_page(const std::string& name, const std::optional<std::string>& text) {
  std::string page = "<html><head><title>NEOCP observations</title></head><body>\n<h2>Observations of " +
                     escape(name) + "</h2>\n";
  // A missing file or refused name still gives a normal page, and just this sentence tells the
  // client so. An empty file differs: it yields an empty preformatted block.
  if (!text) return page + "<p>No observations of this object are on the NEOCP.</p>\n</body></html>\n";
  page += "<pre>\n";
  for (const auto& line : lines_of(*text)) page += escape(line) + "\n";
  return page + "</pre>\n</body></html>\n";
}

// Project Pluto's pseudo-MPEC: each designation is a link, laid out so that
// the tags, read as blanks, keep the columns.
std::string project_pluto_page(const std::string& name, const std::string& text) {
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pseudo-MPEC for " + escape(name) +
                     "</title></head><body>\n<h1>Pseudo-MPEC for " + escape(name) + "</h1>\n<pre>\n";
  for (const auto& line : lines_of(text)) {
    const std::size_t start = line.find_first_not_of(' ');
    // The opening tag stands in for the blank before the designation and the closing tag for the
    // blank in column 12, so both must exist. With a designation starting at column 5, four blanks
    // are written, the tag reads as the fifth, columns 5 to 11 are the link text, and the rest
    // resumes at column 13. The length test makes these fixed columns readable.
    if (line.size() >= 80 && start != std::string::npos && start >= 1 && start < 12 && line[12] == ' ') {
      page += std::string(start - 1, ' ') + "<a href=\"#" + escape(line.substr(start, 12 - start)) + "\">" +
              escape(line.substr(start, 12 - start)) + "</a>" + escape(line.substr(13)) + "\n";
    } else {
      // Lines with a discovery asterisk in column 12, or a designation starting in column 0, have
      // no blank to give up and stay unlinked.
      page += escape(line) + "\n";
    }
  }
  return page + "</pre>\n<p>Observations as received by the NEOCP.</p>\n</body></html>\n";
}

// Called before fault_answered in the handlers, so a request that ends in a fault is counted too.
void count(ServiceContext& context, const httplib::Request& req) {
  context.stats.count_request(NEOCP_SERVICE, record_request(req, {}));
}

// True means the response is settled and the handler must return at once. The faulted counter goes
// up as soon as a fault is taken, even if apply_transport_fault then returns false and the normal
// answer follows.
bool fault_answered(ServiceContext& context, httplib::Response& res) {
  auto fault = context.faults.take(NEOCP_SERVICE);
  if (!fault) return false;
  ServiceCounters delta;
  delta.faulted = 1;
  context.stats.add(NEOCP_SERVICE, delta);
  return apply_transport_fault(*fault, res);
}

}  // namespace

std::string neocp_etag(const std::string& content) {
  std::ostringstream out;
  // The hex setting sticks to the stream, so it is switched back before the size is written.
  // std::hash promises equal results just within one run of the program, so a tag from an earlier
  // run may not match.
  out << '"' << std::hex << std::hash<std::string>{}(content) << '-' << std::dec << content.size() << '"';
  return out.str();
}

void register_neocp_service(httplib::Server& server, ServiceContext& context, const std::optional<std::string>& data_dir) {
  // Without a data directory the root stays empty. The handlers test for that before reading, so a
  // relative path is not looked up from the working directory.
  const fs::path root = data_dir ? fs::path(*data_dir) / "neocp" : fs::path();

  // The handlers keep a reference to the context, which must outlive the server, but their own
  // copy of root.
  server.Get("/cgi-bin/showobsorbs.cgi", [&context, root](const httplib::Request& req, httplib::Response& res) {
    count(context, req);
    if (fault_answered(context, res)) return;
    const std::string name = req.get_param_value("Obj");
    std::optional<std::string> text;
    if (!root.empty() && safe_name(name)) text = read_data_file(root, "showobsorbs/" + name + ".txt");
    res.set_content(showobsorbs_page(name, text), "text/html; charset=utf-8");
  });

  server.Get(std::string(PROJECT_PLUTO_PREFIX) + R"(/neocp2/mpecs/([^/]+)\.htm)",
             [&context, root](const httplib::Request& req, httplib::Response& res) {
               count(context, req);
               if (fault_answered(context, res)) return;
               const std::string name = req.matches[1];
               std::optional<std::string> text;
               if (!root.empty() && safe_name(name)) text = read_data_file(root, "projectpluto/" + name + ".txt");
               if (!text) {
                 res.status = 404;
                 res.set_content("<html><body><h1>404 Not Found</h1></body></html>\n", "text/html");
                 return;
               }
               res.set_content(project_pluto_page(name, *text), "text/html; charset=utf-8");
             });

  server.Get(std::string(NEOCP_MIRROR_PREFIX) + R"(/(obs\.all|positions\.txt))",
             [&context, root](const httplib::Request& req, httplib::Response& res) {
               count(context, req);
               if (fault_answered(context, res)) return;
               std::optional<std::string> text;
               // No safe_name check is needed, because the route pattern admits just the two file
               // names.
               if (!root.empty()) text = read_data_file(root, "mirror/" + std::string(req.matches[1]));
               if (!text) {
                 res.status = 404;
                 res.set_content("Not Found\n", "text/plain");
                 return;
               }
               const std::string etag = neocp_etag(*text);
               // Both headers are set before the conditional test, so a 304 carries them as well.
               res.set_header("ETag", etag);
               res.set_header("Last-Modified", MIRROR_LAST_MODIFIED);
               const bool etag_matches = req.has_header("If-None-Match") && req.get_header_value("If-None-Match") == etag;
               // If-None-Match takes precedence: when it is present, the date is ignored even if
               // the tag differs. The date is compared as text, so the client must return the
               // exact Last-Modified value.
               const bool unmodified = !req.has_header("If-None-Match") && req.has_header("If-Modified-Since") &&
                                       req.get_header_value("If-Modified-Since") == MIRROR_LAST_MODIFIED;
               if (etag_matches || unmodified) {
                 res.status = 304;
                 return;
               }
               res.set_content(*text, "text/plain; charset=utf-8");
             });
}

}  // namespace vemora::sim
