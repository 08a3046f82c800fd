// SPDX-License-Identifier: BSD-3-Clause
#include "net/charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "base/ascii_text.h"
#include "base/utf8.h"

namespace vemora::net {
namespace {

// Converts text to UTF-8 along two paths: UTF-8 itself, an empty name and names iconv does not
// know go straight to the lossy decoder, while other character sets run through iconv in chunks
// and then through that same decoder.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// iconv_open reports failure as -1 rather than null, so validity is tested against that value, and
// only a valid descriptor is closed.
class Iconv {
 public:
  explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Iconv() {
    if (valid()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string iconv_to_utf8(Iconv& cd, std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  std::array<char, 4096> chunk;
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = chunk.data();
    std::size_t dst_left = chunk.size();
    std::size_t rc = iconv(cd.get(), &src, &src_left, &dst, &dst_left);
    // Saved at once, because the append below may change errno.
    int error = errno;
    out.append(chunk.data(), chunk.size() - dst_left);
    // A full chunk is no error: iconv has advanced src, and the next round continues from there.
    if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    out += REPLACEMENT;
    if (error != EILSEQ) break;  // a truncated sequence at the end
    // iconv stops at the offending byte, so one byte is skipped and the shift state reset before
    // going on.
    ++src;
    --src_left;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // Some converters pass odd bytes through; the result must still be UTF-8.
  return utf8_decode_lossy(out);
}

}  // namespace

std::string decode_text(std::string_view bytes, std::string_view charset) {
  std::string name = ascii::lower(charset);
  if (name.empty() || name == "utf-8" || name == "utf8") return utf8_decode_lossy(bytes);
  Iconv cd(name);
  if (!cd.valid()) return utf8_decode_lossy(bytes);
  return iconv_to_utf8(cd, bytes);
}

}  // namespace vemora::net
