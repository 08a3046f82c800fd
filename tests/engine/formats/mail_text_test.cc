// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/mail_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemora {
namespace {

// Checks the decoding of mail headers and bodies, the test that tells mail from pasted text, and
// the splitting of a mailbox into messages with their plain text. The last part runs through
// messages_of, which gathers what the callback of for_each_mail_message receives into Seen
// records. Each text line there carries its source line number, so the tests hold decoding and
// numbering to account together.
TEST(MailText, DecodesHeaderValues) {
  struct Case {
    std::string value, expected;
  };
  // In the Q form an underscore is a blank and =XX a byte. The bytes are then read in the named
  // charset, so E4 in iso-8859-1 and C3 A4 in UTF-8 both give the same letter. A language tag
  // after an asterisk is ignored. Words that are unclosed or name another encoding stay as they
  // are, and a byte that is invalid in UTF-8 becomes U+FFFD.
  const std::vector<Case> cases = {
      {"plain subject", "plain subject"},
      {"=?UTF-8?Q?Best=C3=A4tigung_der_MPC-Einreichung?=", "Bestätigung der MPC-Einreichung"},
      // Folded: the blanks between two encoded words go, the break goes.
      {"=?UTF-8?Q?Best=C3=A4tigung?=\r\n =?UTF-8?B?IChEMjkp?=", "Bestätigung (D29)"},
      {"=?iso-8859-1?q?Best=E4tigung?=", "Bestätigung"},
      {"Re: =?utf-8?b?w5xiZXJtaXR0bHVuZw==?= ok", "Re: Übermittlung ok"},
      {"=?UTF-8*de?Q?a_b?=", "a b"},
      {"=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},  // no such encoding
      {"=?UTF-8?Q?unclosed", "=?UTF-8?Q?unclosed"},
      {"=?UTF-8?Q?=FF?=", "\xEF\xBF\xBD"},  // a bad byte
  };
  for (const auto& c : cases) EXPECT_EQ(decode_mail_header(c.value), c.expected) << c.value;
}

// An equals sign at a line end joins the lines, for CRLF and LF alike. One that is followed by no
// hex pair, or by nothing, stays in the text. Base64 passes over breaks and blanks, and input
// without a usable character gives an empty string.
TEST(MailText, DecodesBodies) {
  EXPECT_EQ(decode_quoted_printable("a=3Db soft=\r\nbreak=\nhere =C3=A4 =Zz ="), "a=b softbreakhere \xC3\xA4 =Zz =");
  EXPECT_EQ(decode_base64("SGVs\r\nbG8g\nd29y bGQ="), "Hello world");
  EXPECT_EQ(decode_base64("!!"), "");
}

TEST(MailText, TellsMailFromPastedText) {
  struct Case {
    std::string text;
    bool mail;
  };
  // A text counts as mail when it opens with header lines, closed by a blank line, that include a
  // well-known field. Blank lines or a mailbox "From " line may come first.
  const std::vector<Case> cases = {
      {"From obs@example.org Fri Nov 14 01:02:05 2025\nSubject: x\n\nbody", true},
      {"Subject: x\nX-Mailer: y\n\nbody", true},
      {"\n\nReturn-Path: <a@b>\nReceived: from a\n  by b\n\nbody", true},
      {"X-Only: custom\n\nbody", false},  // names no sender, subject, date or type
      {"Subject: x\nno header here\n\nbody", false},
      {"Subject: x", false},  // no end of headers
      {"L4eBVG000000CfiO010000A9a\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_mail(c.text), c.mail) << c.text;
}

struct Seen {
  // Line of the whole input where the message begins, counted from 1 and including its "From "
  // line.
  std::size_t first_line;
  std::string subject;
  std::vector<std::string> lines;  // "text@line"
};

std::vector<Seen> messages_of(const std::string& text) {
  std::vector<Seen> seen;
  for_each_mail_message(text, [&](const MailMessage& message) {
    Seen s{message.first_line, message.subject, {}};
    for (const auto& line : message.lines) s.lines.push_back(line.text + "@" + std::to_string(line.source_line));
    seen.push_back(std::move(s));
  });
  return seen;
}

TEST(MailText, ReadsMessagesAndTheirPlainText) {
  const std::string mbox =
      "From a@example.org Fri Nov 14 01:02:05 2025\n"
      "Subject: one\n"
      "Content-Transfer-Encoding: quoted-printable\n"
      "\n"
      "long=\n"
      "line =3D joined  \n"
      "\n"
      "From b@example.org Fri Nov 14 01:02:06 2025\n"
      "Subject: two\n"
      "Content-Type: multipart/mixed; boundary=\"outer\"\n"
      "\n"
      "--outer\n"
      "Content-Type: multipart/alternative; boundary=inner\n"
      "\n"
      "--inner\n"
      "Content-Type: text/plain\n"
      "\n"
      "plain part\n"
      "--inner\n"
      "Content-Type: text/html\n"
      "\n"
      "<p>html part</p>\n"
      "--inner--\n"
      "--outer\n"
      "Content-Type: message/rfc822\n"
      "\n"
      "Subject: forwarded\n"
      "\n"
      "forwarded body\n"
      "--outer--\n";
  const std::vector<Seen> seen = messages_of(mbox);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first_line, 1u);
  EXPECT_EQ(seen[0].subject, "one");
  EXPECT_EQ(seen[0].lines, (std::vector<std::string>{"longline = joined@5", "@7"}));
  EXPECT_EQ(seen[1].first_line, 8u);
  EXPECT_EQ(seen[1].subject, "two");
  EXPECT_EQ(seen[1].lines, (std::vector<std::string>{"plain part@18", "forwarded body@29"}));
}

TEST(MailText, ReadsHostileMimeWithoutEndlessNesting) {
  // Every part opens another multipart with the same boundary.
  std::string text = "Subject: deep\nContent-Type: multipart/mixed; boundary=b\n\n";
  // Each round opens one more level, 2000 in all. A reader that went one call deeper for each
  // without a limit could run out of stack, so returning with one message is what counts here.
  for (int i = 0; i < 2000; ++i) text += "--b\nContent-Type: multipart/mixed; boundary=b\n\n";
  text += "--b\n\ninside\n--b--\n";
  EXPECT_EQ(messages_of(text).size(), 1u);
  // A mailbox line with no headers or body after it still makes one message.
  EXPECT_EQ(messages_of("From x\n").size(), 1u);
}

}  // namespace
}  // namespace vemora
