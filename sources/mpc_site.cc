#include "sources/mpc_site.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "base/service_urls.h"
#include "base/utf8.h"
#include "net/http.h"

namespace vemora {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += REPLACEMENT;
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}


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
    int error = errno;
    out.append(chunk.data(), chunk.size() - dst_left);
    if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    out += REPLACEMENT;
    if (error != EILSEQ) break;  // a truncated sequence at the end
    ++src;
    --src_left;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // Some converters pass odd bytes through; the result must still be UTF-8.
  return utf8_decode_lossy(out);
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

struct NamedEntity {
  std::string_view name;
  char32_t code_point;
};

constexpr std::array<NamedEntity, 15> OTHER_ENTITIES{{
    {"amp", U'&'},
    {"lt", U'<'},
    {"gt", U'>'},
    {"quot", U'"'},
    {"apos", U'\''},
    {"ndash", 0x2013},
    {"mdash", 0x2014},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"hellip", 0x2026},
    {"bull", 0x2022},
    {"euro", 0x20AC},
    {"thinsp", 0x2009},
}};

// The Latin-1 names, in code point order from U+00A0.
constexpr std::array<std::string_view, 96> LATIN1_ENTITIES{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

std::optional<char32_t> named_entity(std::string_view name) {
  for (const auto& e : OTHER_ENTITIES) {
    if (e.name == name) return e.code_point;
  }
  for (std::size_t i = 0; i < LATIN1_ENTITIES.size(); ++i) {
    if (LATIN1_ENTITIES[i] == name) return static_cast<char32_t>(0xA0 + i);
  }
  return std::nullopt;
}

bool is_alnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Decodes the reference that starts with '&' at `amp`; returns the bytes
// consumed (0 when it is not a reference).
std::size_t decode_reference(std::string_view text, std::size_t amp, std::string& out) {
  std::size_t i = amp + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    std::size_t digits_start = i;
    std::uint32_t value = 0;
    bool overflow = false;
    while (i < text.size()) {
      auto c = static_cast<unsigned char>(text[i]);
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        break;
      }
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      if (value > 0x10FFFF) overflow = true, value = 0x110000;
      ++i;
    }
    if (i == digits_start) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    append_utf8(out, overflow || value == 0 ? 0xFFFD : static_cast<char32_t>(value));
    return i - amp;
  }
  std::size_t name_start = i;
  while (i < text.size() && i - name_start < 32 && is_alnum(static_cast<unsigned char>(text[i]))) ++i;
  if (i == name_start || i >= text.size() || text[i] != ';') return 0;
  auto cp = named_entity(text.substr(name_start, i - name_start));
  if (!cp) return 0;
  append_utf8(out, *cp);
  return i + 1 - amp;
}

}  // namespace

std::string mpc_site_url(std::string_view path_and_query) {
  return require_service_url(Service::kMpc) + std::string(path_and_query);
}

std::string mpc_object_page_path(std::string_view object) {
  return std::string(MPC_OBJECT_PAGE_PATH) + percent_encode(object);
}

std::string mpc_mpec_path(std::string_view packed_code, std::string_view extension) {
  std::string path(MPC_MPEC_PATH);
  path += packed_code.substr(0, 3);
  path += '/';
  path += packed_code;
  path += extension;
  return path;
}

std::string mpc_observation_script_path(std::string_view object_name) {
  return std::string(MPC_OBSERVATION_SCRIPT_PATH) + percent_encode(object_name) + "&obs=y";
}

MpcPage get_mpc_page(std::string_view path_and_query, std::chrono::milliseconds timeout) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = mpc_site_url(path_and_query);
  request.timeout = timeout;
  net::HttpResponse response = net::transport().send(request);
  MpcPage page;
  page.status = response.status;
  page.text = decode_text(response.body, response.declared_charset());
  page.url = response.effective_url.empty() ? request.url : response.effective_url;
  return page;
}

std::string fetch_mpc_text(std::string_view path_and_query, std::chrono::milliseconds timeout) {
  MpcPage page = get_mpc_page(path_and_query, timeout);
  if (page.status < 200 || page.status > 299) {
    throw MpcPageError(page.status, "MPC site answered HTTP " + std::to_string(page.status) + " for " + page.url);
  }
  return std::move(page.text);
}

std::string percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (is_unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

std::string decode_text(std::string_view bytes, std::string_view charset) {
  std::string name = lower_ascii(charset);
  if (name.empty() || name == "utf-8" || name == "utf8") return utf8_decode_lossy(bytes);
  Iconv cd(name);
  if (!cd.valid()) return utf8_decode_lossy(bytes);
  return iconv_to_utf8(cd, bytes);
}

std::string decode_html_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    std::size_t used = decode_reference(text, amp, out);
    if (used == 0) {
      out += '&';
      i = amp + 1;
    } else {
      i = amp + used;
    }
  }
  return out;
}

}  // namespace vemora
