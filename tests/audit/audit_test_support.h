// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/program_root.h"
#include "compare/run_one.h"
#include "tests/compare/comparison_rows.h"
#include "net/http.h"
#include "tests/base/temp_dir.h"

namespace vemora::audit::testing {

// Answers from a table of addresses; anything else fails to connect. Every
// request is recorded, so a test can prove where its requests went.
class PageTransport : public net::HttpTransport {
 public:
  net::HttpResponse send(const net::HttpRequest& request) override {
    requests.push_back(request.url);
    auto it = pages.find(request.url);
    if (it == pages.end()) throw net::HttpError(net::HttpError::Kind::kConnect, "connection refused");
    return it->second;
  }
  void page(const std::string& url, long status, const std::string& body) {
    net::HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    response.effective_url = url;
    pages[url] = response;
  }
  std::map<std::string, net::HttpResponse> pages;
  std::vector<std::string> requests;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A temporary program root folder for the duration of a test.
class TempRoot {
 public:
  TempRoot() : dir_("vemora_audit_test_"), root_(dir_.path()) {}
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path reports() const { return dir_.path() / "reports"; }

 private:
  testing_support::TempDir dir_;
  ScopedProgramRoot root_;
};

// A comparison row as run_one gives it: every field present, most empty.
inline compare::ComparisonRow comparison_row(const std::map<std::string, std::string>& values) {
  compare::ComparisonRow row;
  for (const char* name : compare::testing::FIELD_NAMES) row[name] = "";
  row["future_observation_warning"] = "no";
  for (const auto& [name, value] : values) row[name] = value;
  return row;
}

}  // namespace vemora::audit::testing
