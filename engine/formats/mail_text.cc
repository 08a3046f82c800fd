// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/mail_text.h"

#include <optional>
#include <utility>

#include "base/ascii_text.h"
#include "base/utf8.h"
#include "engine/formats/identifiers.h"

namespace vemora {
namespace {

using Lines = std::vector<std::string_view>;

// Parts inside parts inside attached messages: real mail nests a few levels.
constexpr int MAX_MIME_DEPTH = 8;

using ascii::is_space_or_tab;

using ascii::lower;
using ascii::trim_space;

// A character that is no hex digit gives -1, so callers check that both halves are >= 0 before
// they combine them.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// =XX sequences of one line's content; a "=" not followed by two hex digits stays.
void append_qp_bytes(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: for a final "=4", i + 2 equals the size, so the "="
    // and the "4" are copied as they are.
    if (text[i] == '=' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // "=41" gives 4 * 16 + 1 = 65, the byte 'A'. The index then moves past both digits so that
        // they are not copied as well.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
}

bool is_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Bytes from 0x80 up fail here whether char is signed or not: as negative values they lie
    // below ' ', as positive ones above '~'. A blank before the colon also fails, so "Subject : x"
    // is no header line.
    if (c <= ' ' || c > '~' || c == ':') return false;
  }
  return true;
}

// The name of a header line, or empty when the line is none.
std::string_view header_name(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view name = line.substr(0, colon);
  return is_header_name(name) ? name : std::string_view();
}

bool is_known_header(std::string_view name) {
  static constexpr std::string_view KNOWN[] = {"from",       "to",           "subject",      "date",
                                               "received",   "return-path",  "message-id",   "mime-version",
                                               "content-type", "delivered-to", "reply-to"};
  const std::string low = lower(name);
  for (std::string_view known : KNOWN) {
    if (low == known) return true;
  }
  return false;
}

struct Headers {
  std::vector<std::pair<std::string, std::string>> fields;  // lower-case name, unfolded raw value

  // Answers the first field of that name, or an empty view when there is none, so a missing header
  // and an empty one look alike. The name must be given in lower case, as read_headers stores it.
  // The view points into the fields and is good only while they stay unchanged.
  std::string_view get(std::string_view name) const {
    for (const auto& [key, value] : fields) {
      if (key == name) return value;
    }
    return {};
  }
};

// Reads the header block from `begin`; answers the index of the first body line.
std::size_t read_headers(const Lines& lines, std::size_t begin, std::size_t end, Headers& headers) {
  std::size_t i = begin;
  for (; i < end; ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) return i + 1;
    if (is_space_or_tab(line.front())) {
      // A folded line is joined with its leading blank still in place, which keeps words apart:
      // "a" and " b" give "a b". One that comes before the first field has nothing to join and is
      // dropped.
      if (!headers.fields.empty()) headers.fields.back().second.append(line);
      continue;
    }
    const std::string_view name = header_name(line);
    if (name.empty()) return i;  // no header block: the body starts here
    headers.fields.emplace_back(lower(name), std::string(trim_space(line.substr(name.size() + 1))));
  }
  return i;
}

struct ContentType {
  std::string type;  // "text/plain", lower case; empty when not given
  std::string boundary;
};

// For multipart/mixed; boundary="a;b" the type is cut at the first semicolon, and the quoted flag
// carries the scan over the second one, so the boundary comes out as a;b without its quotes.
ContentType parse_content_type(std::string_view value) {
  ContentType result;
  std::size_t semicolon = value.find(';');
  result.type = lower(trim_space(value.substr(0, semicolon)));
  while (semicolon != std::string_view::npos) {
    std::size_t start = semicolon + 1;
    // A quoted value may hold a semicolon.
    std::size_t i = start;
    bool quoted = false;
    while (i < value.size() && (quoted || value[i] != ';')) {
      if (value[i] == '"') quoted = !quoted;
      ++i;
    }
    const std::string_view param = trim_space(value.substr(start, i - start));
    // Set before the continue below can run, so a parameter without "=" is passed over and the
    // loop still advances.
    semicolon = i < value.size() ? i : std::string_view::npos;
    const std::size_t equals = param.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name = lower(trim_space(param.substr(0, equals)));
    std::string_view param_value = trim_space(param.substr(equals + 1));
    if (param_value.size() >= 2 && param_value.front() == '"' && param_value.back() == '"') {
      param_value = param_value.substr(1, param_value.size() - 2);
    }
    // The first boundary wins; a later one does not replace it.
    if (name == "boundary" && result.boundary.empty()) result.boundary = std::string(param_value);
  }
  return result;
}

class BodyReader {
 public:
  BodyReader(const Lines& lines, std::vector<MailLine>& out) : lines_(lines), out_(out) {}

  // Reads the lines from begin up to end as one header block with its body and appends the decoded
  // text to out_. It calls itself for attached messages and, through read_parts, for parts; depth
  // grows by one each time, which bounds the recursion.
  void read_entity(std::size_t begin, std::size_t end, int depth) {
    Headers headers;
    const std::size_t body = read_headers(lines_, begin, end, headers);
    const ContentType type = parse_content_type(headers.get("content-type"));
    const std::string encoding = lower(trim_space(headers.get("content-transfer-encoding")));
    // A container gives no lines of its own, they come from its parts. Without a boundary, or at
    // the depth limit, it adds nothing rather than its raw text.
    if (type.type.rfind("multipart/", 0) == 0) {
      if (depth < MAX_MIME_DEPTH && !type.boundary.empty()) read_parts(body, end, type.boundary, depth);
      return;
    }
    if (type.type == "message/rfc822") {
      // The body of an attached message starts with a header block of its own, so it is read as
      // another entity.
      if (depth < MAX_MIME_DEPTH) read_entity(body, end, depth + 1);
      return;
    }
    // A missing type counts as plain text, so simple mail without MIME headers is read. Other
    // types, such as text/html, add no lines.
    if (!type.type.empty() && type.type != "text/plain") return;
    if (encoding == "quoted-printable") {
      read_quoted_printable(body, end);
    } else if (encoding == "base64") {
      read_base64(body, end);
    } else {
      for (std::size_t i = body; i < end; ++i) out_.push_back({std::string(lines_[i]), i + 1});
    }
  }

 private:
  // A part runs from the line after one delimiter to the line before the next. Text ahead of the
  // first delimiter is skipped because part_start is still unset, and text after the closing "--"
  // delimiter is not reached.
  void read_parts(std::size_t begin, std::size_t end, const std::string& boundary, int depth) {
    const std::string delimiter = "--" + boundary;
    std::optional<std::size_t> part_start;
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view line = lines_[i];
      if (line.substr(0, delimiter.size()) != delimiter) continue;
      const std::string_view rest = trim_space(line.substr(delimiter.size()));
      const bool last = rest == "--";
      // Other text after the delimiter means that this is a different line: with boundary "x", the
      // line "--x1" may belong to an inner part whose boundary is "x1".
      if (!rest.empty() && !last) continue;
      if (part_start) read_entity(*part_start, i, depth + 1);
      part_start = i + 1;
      if (last) return;
    }
    // Without a closing delimiter, as in a truncated message, the last part runs to the end of the
    // range.
    if (part_start) read_entity(*part_start, end, depth + 1);
  }

  // Decoded text of one or more source lines; breaks inside it start new lines.
  void emit(std::string_view decoded, std::size_t source_line) {
    for (std::string_view piece : split_input_lines(decoded)) out_.push_back({std::string(piece), source_line});
    // split_input_lines gives no piece for empty text, so a blank body line has to be added here
    // to be kept.
    if (decoded.empty()) out_.push_back({std::string(), source_line});
  }

  void read_quoted_printable(std::size_t begin, std::size_t end) {
    std::string current;
    std::size_t start_line = 0;
    bool open = false;
    for (std::size_t i = begin; i < end; ++i) {
      std::string_view line = lines_[i];
      while (!line.empty() && is_space_or_tab(line.back())) line.remove_suffix(1);
      if (!open) {
        start_line = i + 1;
        open = true;
      }
      const bool soft = !line.empty() && line.back() == '=';
      if (soft) line.remove_suffix(1);
      append_qp_bytes(current, line);
      if (soft) continue;
      emit(current, start_line);
      current.clear();
      open = false;
    }
    // The body ended on a soft break, so the text gathered so far is still handed on.
    if (open && !current.empty()) emit(current, start_line);
  }

  // The lines are joined first because a group of four characters may run across a break. Decoded
  // lines then no longer match input lines, so they are all given the number of the first body
  // line.
  void read_base64(std::size_t begin, std::size_t end) {
    std::string joined;
    for (std::size_t i = begin; i < end; ++i) joined.append(lines_[i]);
    const std::string decoded = decode_base64(joined);
    for (std::string_view piece : split_input_lines(decoded)) out_.push_back({std::string(piece), begin + 1});
  }

  const Lines& lines_;
  std::vector<MailLine>& out_;
};

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  // The bytes map to the code points of the same value, 0xE9 to U+00E9. Without the unsigned cast
  // a signed char would turn negative.
  for (char c : bytes) utf8_append(out, static_cast<unsigned char>(c));
  return out;
}

std::string decode_word_bytes(std::string_view charset, char encoding, std::string_view text) {
  std::string bytes;
  if (encoding == 'b' || encoding == 'B') {
    bytes = decode_base64(text);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '_') {
        bytes += ' ';
      } else if (text[i] == '=') {
        // A digit past the end counts as -1, so a cut-off sequence keeps its "=" and the
        // characters after it are read as usual.
        const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
          bytes += static_cast<char>(high * 16 + low);
          i += 2;
        } else {
          bytes += '=';
        }
      } else {
        bytes += text[i];
      }
    }
  }
  const std::string set = lower(charset);
  if (set == "iso-8859-1" || set == "latin1" || set == "iso-8859-15" || set == "windows-1252") {
    return latin1_to_utf8(bytes);
  }
  // Other charsets come back as raw bytes; decode_mail_header makes the whole value valid UTF-8 at
  // its end.
  return bytes;
}

// An encoded word starting at `at`: its decoded text and the index after it.
std::optional<std::pair<std::string, std::size_t>> encoded_word(std::string_view text, std::size_t at) {
  if (text.substr(at, 2) != "=?") return std::nullopt;
  const std::size_t charset_end = text.find('?', at + 2);
  if (charset_end == std::string_view::npos || charset_end + 2 >= text.size() || text[charset_end + 2] != '?') {
    return std::nullopt;
  }
  const char encoding = text[charset_end + 1];
  if (encoding != 'q' && encoding != 'Q' && encoding != 'b' && encoding != 'B') return std::nullopt;
  const std::size_t payload = charset_end + 3;
  // The search starts at the payload, because in "=?UTF-8?Q?=41?=" the "?" before the payload and
  // its first "=" would otherwise pass for the end mark.
  const std::size_t close = text.find("?=", payload);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view charset = text.substr(at + 2, charset_end - at - 2);
  // RFC 2231 adds a language after '*'.
  charset = charset.substr(0, charset.find('*'));
  return std::make_pair(decode_word_bytes(charset, encoding, text.substr(payload, close - payload)), close + 2);
}

}  // namespace

// Works on text that still has its line breaks, so it looks for "=" before LF or CR LF itself,
// where BodyReader gets lines already split.
std::string decode_quoted_printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
        i += 2;
        continue;
      }
      if (i + 2 < text.size()) {
        const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
        if (high >= 0 && low >= 0) {
          out += static_cast<char>(high * 16 + low);
          i += 2;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::string decode_base64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned int buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    if (value < 0) continue;
    // Old bits run off the top of the unsigned buffer harmlessly, as fewer than eight are waiting
    // between characters. "TWFu" starts with 19 and 22: 19 * 64 + 22 = 1238, and 1238 >> 4 = 77 is
    // 'M', with four bits left over. Bits still waiting at the end are dropped, as for "TQ==".
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string decode_mail_header(std::string_view value) {
  std::string unfolded;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') continue;
    unfolded += value[i];
  }
  std::string out;
  std::string pending_space;  // blanks after an encoded word, dropped when another follows
  bool after_word = false;
  std::size_t i = 0;
  while (i < unfolded.size()) {
    if (auto word = encoded_word(unfolded, i)) {
      // Blanks between two encoded words only separate them and are dropped; blanks after ordinary
      // text are part of the value and are written.
      if (!after_word) out += pending_space;
      pending_space.clear();
      out += word->first;
      i = word->second;
      after_word = true;
      continue;
    }
    if (is_space_or_tab(unfolded[i])) {
      pending_space += unfolded[i];
      ++i;
      continue;
    }
    out += pending_space;
    pending_space.clear();
    out += unfolded[i];
    after_word = false;
    ++i;
  }
  if (!after_word) out += pending_space;
  // Sanitizing waits until the words are joined, so a UTF-8 character whose bytes are split over
  // two adjacent encoded words comes out whole.
  return utf8_sanitize(trim_space(out));
}

bool looks_like_mail(std::string_view text) {
  // Only the first 65536 bytes are looked at, which bounds the cost for a large text. A header
  // block that does not end within them gives false.
  const Lines lines = split_input_lines(text.substr(0, std::min<std::size_t>(text.size(), 1 << 16)));
  std::size_t i = 0;
  while (i < lines.size() && trim_space(lines[i]).empty()) ++i;
  if (i == lines.size()) return false;
  if (lines[i].substr(0, 5) == "From ") return true;
  bool known = false;
  for (; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) return known;
    if (is_space_or_tab(line.front())) continue;
    const std::string_view name = header_name(line);
    if (name.empty()) return false;
    known = known || is_known_header(name);
  }
  return false;
}

// A text without a leading "From " line is read as one message; a text of blank lines gives no
// call. Line indexes run over the whole text, so source lines are input lines in later mbox
// messages too.
void for_each_mail_message(std::string_view text, const std::function<void(const MailMessage&)>& on_message) {
  const Lines lines = split_input_lines(text);
  std::size_t first = 0;
  while (first < lines.size() && trim_space(lines[first]).empty()) ++first;
  const bool mbox = first < lines.size() && lines[first].substr(0, 5) == "From ";

  auto read_message = [&](std::size_t begin, std::size_t end, std::size_t first_line) {
    MailMessage message;
    message.first_line = first_line;
    Headers headers;
    read_headers(lines, begin, end, headers);
    message.subject = decode_mail_header(headers.get("subject"));
    BodyReader(lines, message.lines).read_entity(begin, end, 0);
    on_message(message);
  };

  if (!mbox) {
    if (first < lines.size()) read_message(first, lines.size(), first + 1);
    return;
  }
  std::size_t start = first;
  for (std::size_t i = first + 1; i <= lines.size(); ++i) {
    // The end of the text counts as a boundary so that the last message is read; it is tested
    // first because lines[i] does not exist there. The empty line required before "From " keeps a
    // sentence that starts with that word inside its message.
    const bool boundary = i == lines.size() || (lines[i].substr(0, 5) == "From " && lines[i - 1].empty());
    if (!boundary) continue;
    read_message(start + 1, i, start + 1);
    start = i;
  }
}

}  // namespace vemora
