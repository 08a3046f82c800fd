// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http.h"

namespace vemora::testing {

// Answers from a table by address and records every request; an address not
// in the table answers 404.
class TableTransport : public net::HttpTransport {
 public:
  // The request is recorded before the lookup, so addresses that end in a 404 also appear in
  // requests and urls(). An entry put into pages directly with status 0 is answered as 200.
  net::HttpResponse send(const net::HttpRequest& request) override {
    requests.push_back(request);
    auto it = pages.find(request.url);
    if (it == pages.end()) {
      net::HttpResponse missing;
      missing.status = 404;
      missing.body = "Not Found";
      return missing;
    }
    net::HttpResponse response = it->second;
    if (response.status == 0) response.status = 200;
    return response;
  }
  // A second call for the same address replaces the earlier answer.
  void page(const std::string& url, std::string body, long status = 200) {
    net::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    pages[url] = response;
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(r.url);
    return out;
  }
  std::map<std::string, net::HttpResponse> pages;
  std::vector<net::HttpRequest> requests;
};

// Sets or, with std::nullopt, removes a variable for the lifetime of the object. Nested objects
// for one name must end in reverse order, or the wrong value stays behind.
class ScopedEnvVar {
 public:
  ScopedEnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvVar() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnvVar(const ScopedEnvVar&) = delete;
  ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> previous_;
};

}  // namespace vemora::testing
