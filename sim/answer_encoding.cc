// SPDX-License-Identifier: BSD-3-Clause
#include "sim/answer_encoding.h"

#include <libdeflate.h>

#include <memory>
#include <string>

namespace vemora::sim {
namespace {

// Level 1: a 1000-line WAMO answer packs in a few milliseconds, so a timed
// run measures the client, not the simulator's compression.
constexpr int GZIP_LEVEL = 1;

// Strips spaces and tabs from both ends without copying. The result points into the caller's text,
// so it is valid only as long as that text is.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Only the first argument is lowered, so the second must be given in lower case: "GZIP" matches
// "gzip", but swapped arguments would not match.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// A weight of zero ("q=0", "q=0.0", "q=0.000") refuses the coding.
bool weight_is_zero(std::string_view parameters) {
  // Cuts one parameter off the front in each round; the first one that starts with "q=" decides,
  // and other parameters are skipped. Without a weight the result is false, so a bare "gzip" is
  // accepted.
  while (!parameters.empty()) {
    std::size_t end = parameters.find(';');
    std::string_view parameter = trim(parameters.substr(0, end));
    parameters = end == std::string_view::npos ? std::string_view() : parameters.substr(end + 1);
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
    std::string_view value = trim(parameter.substr(2));
    if (value.empty() || value.front() != '0') return false;
    value.remove_prefix(1);
    if (value.empty()) return true;
    if (value.front() != '.') return false;
    value.remove_prefix(1);
    // Only the digits after "0." are left here. "0.000" leaves "000" and counts as zero, while
    // "0.5" leaves "5" and does not.
    return value.find_first_not_of('0') == std::string_view::npos;
  }
  return false;
}

bool compressible(std::string_view content_type) {
  // Drops parameters before comparing, so "text/html; charset=utf-8" is judged as "text/html".
  content_type = trim(content_type.substr(0, content_type.find(';')));
  if (content_type.substr(0, 5) == "text/") return content_type != "text/event-stream";
  return content_type == "application/json" || content_type == "application/xml" ||
         content_type == "application/javascript" || content_type == "image/svg+xml";
}

// Lets unique_ptr release the compressor through the library's own free function when its thread
// ends.
struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

// Walks the comma-separated list and stops at the first gzip, x-gzip or * element with a non-zero
// weight. For "br, gzip;q=0.5" the first element is passed over and the second returns true. An
// empty value returns false.
bool accepts_gzip(std::string_view accept_encoding) {
  while (!accept_encoding.empty()) {
    std::size_t end = accept_encoding.find(',');
    std::string_view element = accept_encoding.substr(0, end);
    accept_encoding = end == std::string_view::npos ? std::string_view() : accept_encoding.substr(end + 1);
    std::size_t parameters = element.find(';');
    std::string_view coding = trim(element.substr(0, parameters));
    if (!equals_ignoring_case(coding, "gzip") && !equals_ignoring_case(coding, "x-gzip") && coding != "*") continue;
    if (!weight_is_zero(parameters == std::string_view::npos ? std::string_view() : element.substr(parameters + 1))) {
      return true;
    }
  }
  return false;
}

void encode_answer(std::string_view accept_encoding, httplib::Response& res) {
  // An answer that already names an encoding must be left alone, or its body would be packed a
  // second time under a single header.
  if (res.body.empty() || res.has_header("Content-Encoding") || !accepts_gzip(accept_encoding)) return;
  if (!compressible(res.get_header_value("Content-Type"))) return;
  // A libdeflate compressor must not be used by two threads at once, so each thread allocates its
  // own on first use and keeps it for later answers. If the allocation fails, that thread sends
  // its answers uncompressed.
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(GZIP_LEVEL));
  if (!compressor) return;
  // The bound is the worst-case packed size, so the buffer is large enough even for a body that
  // does not shrink.
  std::string packed(libdeflate_gzip_compress_bound(compressor.get(), res.body.size()), '\0');
  std::size_t size =
      libdeflate_gzip_compress(compressor.get(), res.body.data(), res.body.size(), packed.data(), packed.size());
  // Zero means the output did not fit. The response has not been touched up to this point, so
  // returning here still sends the plain answer with its headers intact.
  if (size == 0) return;
  packed.resize(size);
  res.body = std::move(packed);
  res.set_header("Content-Encoding", "gzip");
  // The library has set the plain answer's length already, and set_header
  // adds a second header rather than replacing the first.
  res.headers.erase("Content-Length");
  res.set_header("Content-Length", std::to_string(res.body.size()));
}

}  // namespace vemora::sim
