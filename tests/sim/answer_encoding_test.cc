// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tests/sim/sim_process.h"

namespace vemora::sim::testing {
namespace {

using nlohmann::json;

// Starts the simulator and checks, for a table of Accept-Encoding values, whether an answer comes
// back gzipped or plain. The test fetches a plain reference with identity first, then the same
// answer under the header being tried, and compares the two after unpacking by hand. It goes on to
// the recorded request, a text page and an answer emptied by a fault. That order matters: the
// recorded header has to come from the latest data request, and the fault must not be set before
// the earlier answers are in.
const std::string LINE_29149 = "29149         C2005 10 10.39002 02 57 12.16 +09 01 47.3          16.5 Vro5016703";

std::string gunzip(const std::string& packed) {
  z_stream stream{};
  // Adding 16 to MAX_WBITS makes zlib accept a gzip wrapper and nothing else, so a bare deflate
  // stream labelled gzip fails here.
  EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
  std::string out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  int code = Z_OK;
  // inflate returns Z_OK while it makes progress and Z_STREAM_END once the gzip trailer has been
  // checked. Cut-off or empty input ends in Z_BUF_ERROR, which stops the loop and fails the check
  // below it.
  while (code == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    code = inflate(&stream, Z_NO_FLUSH);
    // avail_out is what inflate left unused: with 16000 of the 16384 bytes left over, 384 are
    // appended.
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  EXPECT_EQ(code, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

struct EncodingCase {
  const char* name;
  const char* accept_encoding;
  const char* expected;  // the answer's Content-Encoding, "" for none
};

class AnswerEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Whatever the client accepts, the simulator never spends its time on brotli:
// gzip where admitted, else the plain answer. The bytes are the same answer.
TEST_P(AnswerEncodingTest, GzipWhereAdmittedElsePlain) {
  const EncodingCase& c = GetParam();
  SimProcess sim({"--data", sim_data("wamo_data")});
  auto send = [&](const char* accept_encoding, const std::string& path, const std::string& body) {
    auto cli = sim.client();
    // httplib would otherwise unpack gzip itself, and the body would no longer be the bytes that
    // Content-Length counts.
    cli.set_decompress(false);
    httplib::Request req;
    req.method = "GET";
    req.path = path;
    req.headers = {{"Accept-Encoding", accept_encoding}, {"Content-Type", "application/json"}};
    req.body = body;
    auto res = cli.send(req);
    EXPECT_TRUE(res);
    return res;
  };
  const std::string body = client_body({LINE_29149, "garbage"});
  auto plain = send("identity", "/api/wamo", body);
  auto answer = send(c.accept_encoding, "/api/wamo", body);
  ASSERT_TRUE(plain && answer);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  // get_header_value gives "" for a header that is absent, so the "" cases check that no coding
  // was named.
  EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.expected);
  EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(answer->body.size()));
  EXPECT_EQ(std::string(c.expected) == "gzip" ? gunzip(answer->body) : answer->body, plain->body);
  EXPECT_EQ(json::parse(plain->body)["not_found"], json::array());

  // The stats still show what the client sent.
  json last = sim.admin_get("/admin/stats")["services"]["wamo"]["last_request"];
  EXPECT_EQ(last["headers"]["Accept-Encoding"], c.accept_encoding);

  // Pages are text too; an empty answer stays empty.
  auto page = send(c.accept_encoding, "/admin/health", "");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("Content-Encoding"), c.expected);
  EXPECT_EQ(std::string(c.expected) == "gzip" ? gunzip(page->body) : page->body, "ok\n");
  // A count of 1 spends the fault on the next wamo request, which is the send right below.
  sim.set_fault({{"kind", "empty_body"}, {"service", "wamo"}, {"count", 1}});
  auto empty = send(c.accept_encoding, "/api/wamo", body);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->body, "");
  EXPECT_FALSE(empty->has_header("Content-Encoding"));
}

// A weight of 0 refuses gzip, with decimals or without, while 0.5 still admits it.
INSTANTIATE_TEST_SUITE_P(AcceptEncodings, AnswerEncodingTest,
                         ::testing::Values(EncodingCase{"WhatCurlSends", "deflate, gzip, br, zstd", "gzip"},
                                           EncodingCase{"AnyCaseAndWeight", "GZip;q=0.5", "gzip"},
                                           EncodingCase{"OldName", "x-gzip", "gzip"},
                                           EncodingCase{"Anything", "*", "gzip"},
                                           EncodingCase{"BrotliOnly", "br", ""},
                                           EncodingCase{"GzipRefused", "br, gzip;q=0", ""},
                                           EncodingCase{"GzipRefusedWithDecimals", "gzip; q=0.000", ""},
                                           EncodingCase{"Identity", "identity", ""}),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vemora::sim::testing
