// SPDX-License-Identifier: BSD-3-Clause
#include "sim/ack_service.h"

#include <string_view>

namespace vemora::sim {
namespace {

// Answers requests for the acknowledgement mail of a stored submission. The route handler counts
// the request, applies a fault if one is due, looks up the submission's records and sends either a
// 404 or the message. acknowledgement_message() puts the mail together and has its body encoded
// line by line, with this constant as the longest encoded line, its CR LF not counted.
constexpr std::size_t QP_LINE = 76;

void append_qp_line(std::string& out, std::string_view line) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    std::string piece;
    // A space or tab is escaped only at the end of a line, where mail transport may strip it: "a b
    // " becomes "a b=20". Bytes from 0x7F up are escaped one by one, so a UTF-8 "ä" gives
    // "=C3=A4".
    if (c == '=' || c >= 0x7F || (c < 0x20 && c != '\t') || ((c == ' ' || c == '\t') && last)) {
      piece = {'=', HEX[c >> 4], HEX[c & 0xF]};
    } else {
      piece = std::string(1, static_cast<char>(c));
    }
    // Room for the soft break's "=" unless this is the line's last piece.
    if (width + piece.size() > QP_LINE - (last ? 0 : 1)) {
      // The break comes before a whole piece, so an escape is never split. With 75 characters
      // written, one more plain character moves to the next line (76 > 75), but as the last of its
      // line it still fits (76 is not > 76).
      out += "=\r\n";
      width = 0;
    }
    out += piece;
    width += piece.size();
  }
  out += "\r\n";
}

}  // namespace

std::string encode_quoted_printable(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Input lines ending in CR LF or in LF alone give the same output, since append_qp_line()
    // writes its own line end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    append_qp_line(out, line);
    // Steps past the newline, so "a\n" ends the loop here without an extra empty line, and a last
    // line without a newline still gets a line end.
    start = end + 1;
  }
  return out;
}

std::string acknowledgement_message(const std::string& submission_id,
                                    const std::vector<const ObservationRecord*>& records) {
  std::string ack_line;
  for (const auto* record : records) {
    if (!record->ack_line.empty()) {
      ack_line = record->ack_line;
      break;
    }
  }
  // Reached when no record has an ACK line; otherwise the first one found stands for the whole
  // submission.
  if (ack_line.empty()) ack_line = "ACK " + submission_id;
  std::string body =
      "This acknowledgement comes from vemora_sim, the local stand-in for the Minor Planet Center.\n"
      "\n"
      "The submission with the ACK line:\n" +
      ack_line +
      "\n"
      "has been received and processed.\n"
      "\n"
      "The following submission ID has been assigned to these observations:\n" +
      submission_id +
      "\n"
      "\n"
      "The following observation IDs have been assigned\n"
      "(IDs are NOT assigned to observations already submitted):\n";
  for (const auto* record : records) body += record->obs80 + " -> " + record->obsid + "\n";
  body += "\nObservations with a digest2 score=100 would go to the NEOCP.\n";
  // "Bestätigung" and the submission ID, folded over two encoded words.
  const std::string subject = "=?UTF-8?Q?MPC-Best=C3=A4tigung?=\r\n =?UTF-8?Q?_" + submission_id + "?=";
  return "From: MPC stand-in <obs@mpc.sim.invalid>\r\n"
         "To: observer@example.org\r\n"
         "Subject: " +
         subject +
         "\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=\"utf-8\"\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "\r\n" +
         encode_quoted_printable(body);
}

void register_ack_service(httplib::Server& server, ServiceContext& context) {
  server.Get(R"(/ack/([^/]+)\.eml)", [&context](const httplib::Request& req, httplib::Response& res) {
    context.stats.count_request(ACK_SERVICE, record_request(req, {}));
    if (auto fault = context.faults.take(ACK_SERVICE)) {
      // Counted as faulted even if apply_transport_fault() returns false, in which case the usual
      // answer follows.
      context.stats.add(ACK_SERVICE, ServiceCounters{.faulted = 1});
      if (apply_transport_fault(*fault, res)) return;
    }
    const std::string submission_id = req.matches[1];
    const auto records = context.store.find_submission(submission_id);
    if (records.empty()) {
      res.status = 404;
      res.set_content("No submission " + submission_id + "\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_content(acknowledgement_message(submission_id, records), "message/rfc822");
  });
}

}  // namespace vemora::sim
