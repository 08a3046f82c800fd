// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// Saved e-mail as observers keep it: one message (.eml) or an mbox of many.
// Only what it takes to read a message's plain text: headers unfolded and
// decoded, quoted-printable and base64 bodies, multipart parts and attached
// messages. Never fails; any bytes are read in time linear in their length.

// One line of a decoded body and the line of the input it starts on (from 1).
struct MailLine {
  std::string text;
  std::size_t source_line = 0;
};

struct MailMessage {
  std::size_t first_line = 0;  // the input line it starts on
  std::string subject;         // decoded, valid UTF-8
  std::vector<MailLine> lines;  // the text/plain content, decoded
};

// Whether a text is mail rather than pasted lines: it starts with an mbox
// "From " line, or with a header block (a "Name: value" line first, an
// empty line after it) that names a sender, subject, date or MIME type.
bool looks_like_mail(std::string_view text);

// Every message of a mail text, in order, one at a time: a message's decoded
// text lives only during its call.
void for_each_mail_message(std::string_view text, const std::function<void(const MailMessage&)>& on_message);

// A header value: folded lines joined, encoded words (=?charset?Q?...?= and
// =?charset?B?...?=) decoded; UTF-8, ISO-8859-1 and ASCII are understood,
// other bytes come back as U+FFFD.
std::string decode_mail_header(std::string_view value);

// Quoted-printable: "=" at a line's end joins it to the next, =XX is a byte;
// anything else stays as it is.
std::string decode_quoted_printable(std::string_view text);
// Characters outside the base64 alphabet are skipped.
std::string decode_base64(std::string_view text);

}  // namespace vemora
