// SPDX-License-Identifier: BSD-3-Clause
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/curl_handles.h"

namespace vemora::net {
namespace {

size_t ignore_body(char*, size_t size, size_t count, void*) { return size * count; }

// Each kind of option argument reaches libcurl as its own type; a value
// passed as the wrong kind would be refused or misread.
TEST(CurlHandles, EveryKindOfOptionArgumentReachesTheLibrary) {
  CurlEasy easy;
  ASSERT_TRUE(easy);
  CURL* curl = easy.get();
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1:9/a"), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignore_body), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1) << 40), CURLE_OK);
  // curl checks the range of a long option, so a misread value shows here
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);

  char* url = nullptr;
  ASSERT_EQ(curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
  ASSERT_NE(url, nullptr);
  EXPECT_STREQ(url, "http://127.0.0.1:9/a");
  long code = -1;
  ASSERT_EQ(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code), CURLE_OK);
  EXPECT_EQ(code, 0);
}

TEST(CurlHandles, HeaderListsGrowThroughTheLibrary) {
  CurlSlist list;
  ASSERT_TRUE(list.append("Accept: application/json"));
  ASSERT_TRUE(list.append("X-Test: 1"));
  ASSERT_NE(list.get(), nullptr);
  EXPECT_STREQ(list.get()->data, "Accept: application/json");
  ASSERT_NE(list.get()->next, nullptr);
  EXPECT_STREQ(list.get()->next->data, "X-Test: 1");
}

}  // namespace
}  // namespace vemora::net
