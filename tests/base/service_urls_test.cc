// SPDX-License-Identifier: BSD-3-Clause
#include "base/service_urls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_env.h"

namespace vemora {
namespace {

using testing_support::ScopedEnv;

// Checks how a service's address is chosen: a non-empty environment variable wins, then the
// built-in default, and otherwise there is none. One table pairs each service with its variable
// and default, and the first two tests walk through it. With no address service_url returns an
// empty optional, while require_service_url throws an error that names the variable to set.
struct ServiceCase {
  Service service;
  const char* env_name;
  std::optional<std::string> default_url;
};

const std::vector<ServiceCase>& service_cases() {
  static const std::vector<ServiceCase> cases{
      {Service::kWamo, "VEMORA_WAMO_URL", "https://data.minorplanetcenter.net/api/wamo"},
      {Service::kMpc, "VEMORA_MPC_URL", "https://www.minorplanetcenter.net"},
      {Service::kMpcAlt, "VEMORA_MPC_ALT_URL", "https://minorplanetcenter.net"},
      {Service::kSbx, "VEMORA_SBX_URL", std::nullopt},
      {Service::kNeocpMirror, "VEMORA_NEOCP_MIRROR_URL", std::nullopt},
      {Service::kProjectPluto, "VEMORA_PROJECT_PLUTO_URL", "https://www.projectpluto.com"},
      {Service::kUpdateInfo, "VEMORA_UPDATE_INFO_URL", std::nullopt},
      {Service::kUpdatePage, "VEMORA_UPDATE_PAGE_URL", std::nullopt},
  };
  return cases;
}

TEST(ServiceUrls, UnsetUsesTheDefaultOrFailsByName) {
  for (const auto& c : service_cases()) {
    // Removes any value set outside the test, which would hide the default.
    ScopedEnv env(c.env_name, std::nullopt);
    EXPECT_STREQ(service_env_name(c.service), c.env_name);
    EXPECT_EQ(service_default_url(c.service), c.default_url);
    EXPECT_EQ(service_url(c.service), c.default_url) << c.env_name;
    if (c.default_url) {
      EXPECT_EQ(require_service_url(c.service), *c.default_url);
    } else {
      try {
        require_service_url(c.service);
        // Records the failure without leaving the test, so the remaining services are still
        // checked; FAIL would return here.
        ADD_FAILURE() << c.env_name << " did not throw";
      } catch (const ServiceNotConfigured& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("The address of this service is not configured: set ") + c.env_name + ".");
      }
    }
  }
}

// Every trailing slash goes, not just one: a value ending in /api/wamo// is read as ending in
// /api/wamo. Slashes inside the address stay.
TEST(ServiceUrls, EnvironmentWinsWithoutTrailingSlashes) {
  struct Case {
    std::string value;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases{
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080/api/wamo//", "http://127.0.0.1:8080/api/wamo"},
  };
  for (const auto& s : service_cases()) {
    for (const auto& c : cases) {
      // Made anew for each value, so the variable is put back before the next round.
      ScopedEnv env(s.env_name, c.value);
      EXPECT_EQ(service_url(s.service), c.expected) << s.env_name << " = " << c.value;
      EXPECT_EQ(require_service_url(s.service), *c.expected);
    }
    // An empty variable counts as unset.
    ScopedEnv empty(s.env_name, "");
    EXPECT_EQ(service_url(s.service), s.default_url);
  }
}

TEST(ServiceUrls, OnlySlashesIsNotAnAddress) {
  ScopedEnv env("VEMORA_SBX_URL", "///");
  // Stripping leaves an empty string, which differs from no value: service_url returns it as it
  // is, but require_service_url refuses it.
  EXPECT_EQ(service_url(Service::kSbx), std::string());
  EXPECT_THROW(require_service_url(Service::kSbx), ServiceNotConfigured);
}

}  // namespace
}  // namespace vemora
