// SPDX-License-Identifier: BSD-3-Clause
#include "engine/formats/ack_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/formats/identifier_input.h"
#include "engine/formats/identifiers.h"

namespace vemora {
namespace {

// Reads MPC acknowledgement messages, from stored samples and from text put together in the tests,
// and checks what comes out at two levels. read_acknowledgements returns the parsed messages with
// their IDs, observation lines, warnings and counts. read_identifier_input turns the same text
// into the list of identifiers to ask for, preferring observation IDs and falling back to the
// submission ID. Samples are opened in binary mode so that line ends and encoded characters reach
// the parser unchanged.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VEMORA_TEST_DATA_DIR) + "/ids/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// These have to match the observation lines of the sample files character by character, runs of
// blanks included, because the parsed lines are compared with them as a whole.
const std::string LINE_1 = "23662         C2025 11 13.58896302 54 32.05 +22 24 23.0          17.6 RV~9KD2D29";
const std::string LINE_2 = "23662         C2025 11 13.60310502 54 31.13 +22 24 18.5          17.3 RV~9KD2D29";
const std::string LINE_3 = "23662         C2025 11 13.61724602 54 30.22 +22 24 13.7          17.3 RV~9KD2D29";
const std::string K21_1 = "     K21V32W  C2025 11 13.60310502 57 02.17 +22 27 31.0          20.5 RV~9JkpD29";
const std::string K21_2 = "     K21V32W  C2025 11 13.61724602 57 01.25 +22 27 30.2          20.4 RV~9JkpD29";

struct Expected {
  // Counted from 1 in the text as given, before any mail decoding, and pointing at the
  // acknowledgement rather than at its message.
  std::size_t line_number;
  std::string subject, ack_line, submission_id;
  // Tells an acknowledgement without the block of observation IDs from one that has it. The last
  // one in acks.mbox has none and therefore an empty list.
  bool has_id_block;
  std::vector<std::string> observations;  // "obsid@line <line>"
};

// Folds ID, line number and observation line into one string, so that a single comparison covers
// all three and their order.
std::vector<std::string> observations_of(const Acknowledgement& ack) {
  std::vector<std::string> out;
  for (const auto& o : ack.observations) out.push_back(o.obsid + "@" + std::to_string(o.line_number) + " " + o.obs80_line);
  return out;
}

TEST(AckMessage, ReadsPastedSavedAndMboxAcknowledgements) {
  struct Case {
    std::string file;
    std::vector<Expected> acks;
    std::vector<std::string> warnings;
    std::size_t messages, without_ack;
  };
  const std::vector<Case> cases = {
      {"ack_pasted.txt",
       {{6, "", "ACK D29 batch=1 2025-11-13", "2025-11-13T20:31:07.318_0000Vm0a", true,
         {"D29aaa010000Vm0a010000001@15 " + LINE_1, "D29aaa010000Vm0a010000002@16 " + LINE_2,
          "D29aaa010000Vm0a010000003@17 " + LINE_3}}},
       {},
       0,
       0},
      // Quoted-printable with soft breaks inside every ID line and =3D in the ACK line.
      {"ack_quoted_printable.eml",
       {{15, "Bestätigung der MPC-Einreichung (D29)", "ACK D29 batch=1 2025-11-13",
         "2025-11-13T20:31:07.318_0000Vm0a", true,
         {"D29aaa010000Vm0a010000001@24 " + LINE_1, "D29aaa010000Vm0a010000002@26 " + LINE_2,
          "D29aaa010000Vm0a010000003@28 " + LINE_3}}},
       {},
       1,
       0},
      // An acknowledgement, a mail that is none, and one without the ID block
      // in a base64 part (its HTML twin holds a marker that is not read).
      {"acks.mbox",
       {{5, "MPC ACK batch 2", "ACK D29 batch 2", "2025-11-14T01:02:03.004_0000Vm0b", true,
         {"D29aaa010000Vm0b010000001@13 " + K21_1, "D29aaa010000Vm0b010000002@14 " + K21_2}},
        {36, "Bestätigung", "ACK D29 batch 3", "2025-11-15T02:03:04.005_0000Vm0c", false, {}}},
       {"Acknowledgement line 15 not read / Bestätigungszeile 15 nicht gelesen: '" + LINE_1.substr(0, 60) +
        "...' (93 characters) (expected '<obs80 line> -> <obsID>' / erwartet '<obs80-Zeile> -> <obsID>')."},
       3,
       1},
  };
  for (const auto& c : cases) {
    const AckReading reading = read_acknowledgements(fixture(c.file));
    // The loop below indexes both lists in step, so unequal sizes have to end the test first.
    ASSERT_EQ(reading.acknowledgements.size(), c.acks.size()) << c.file;
    for (std::size_t i = 0; i < c.acks.size(); ++i) {
      const Acknowledgement& ack = reading.acknowledgements[i];
      const Expected& want = c.acks[i];
      EXPECT_EQ(ack.line_number, want.line_number) << c.file << " " << i;
      EXPECT_EQ(ack.subject, want.subject) << c.file << " " << i;
      EXPECT_EQ(ack.ack_line, want.ack_line) << c.file << " " << i;
      EXPECT_EQ(ack.submission_id, want.submission_id) << c.file << " " << i;
      EXPECT_EQ(ack.has_id_block, want.has_id_block) << c.file << " " << i;
      EXPECT_EQ(observations_of(ack), want.observations) << c.file << " " << i;
    }
    EXPECT_EQ(reading.warnings, c.warnings) << c.file;
    EXPECT_EQ(reading.messages, c.messages) << c.file;
    EXPECT_EQ(reading.messages_without_ack, c.without_ack) << c.file;
  }
}

TEST(AckMessage, EachMarkerOpensANewAcknowledgementOnlyWhenItsFieldIsTaken) {
  const std::string text =
      "The submission with the ACK line:\nACK one\n"
      "The following submission ID has been assigned to these observations:\nnot an id\n"
      "The submission with the ACK line:\n\nACK two\n"
      "The following submission ID has been assigned to these observations:\n2025-11-15T02:03:04.005_0000Vm0c\n";
  const AckReading reading = read_acknowledgements(text);
  ASSERT_EQ(reading.acknowledgements.size(), 2u);
  EXPECT_EQ(reading.acknowledgements[0].ack_line, "ACK one");
  EXPECT_EQ(reading.acknowledgements[0].submission_id, "");
  EXPECT_EQ(reading.acknowledgements[1].line_number, 5u);
  EXPECT_EQ(reading.acknowledgements[1].ack_line, "ACK two");
  EXPECT_EQ(reading.acknowledgements[1].submission_id, "2025-11-15T02:03:04.005_0000Vm0c");
  EXPECT_EQ(reading.warnings, (std::vector<std::string>{
                                  "Acknowledgement line 4: 'not an id' is no submission ID / Bestätigungszeile 4: "
                                  "keine Submission-ID."}));
}

TEST(AckMessage, IdentifierInputAsksTheObsIdsWithTheirAcknowledgement) {
  const IdentifierList list = read_identifier_input(fixture("acks.mbox"));
  ASSERT_EQ(list.identifiers.size(), 3u);
  EXPECT_EQ(list.identifiers[0].text, "D29aaa010000Vm0b010000001");
  EXPECT_EQ(list.identifiers[0].kind, "obsid");
  EXPECT_EQ(list.identifiers[0].line_number, 13u);
  // The observation line printed beside the ID travels with it, so the observation can still be
  // looked up by that line.
  EXPECT_EQ(list.identifiers[0].fallback_lines, std::vector<std::string>{K21_1});
  EXPECT_EQ(list.identifiers[0].ack_submission_id, "2025-11-14T01:02:03.004_0000Vm0b");
  EXPECT_EQ(list.identifiers[0].ack_line, "ACK D29 batch 2");
  EXPECT_EQ(list.identifiers[1].text, "D29aaa010000Vm0b010000002");
  // Without its ID block an acknowledgement is asked by its submission ID.
  EXPECT_EQ(list.identifiers[2].text, "2025-11-15T02:03:04.005_0000Vm0c");
  EXPECT_EQ(list.identifiers[2].kind, "submission_id");
  EXPECT_EQ(list.identifiers[2].ack_line, "ACK D29 batch 3");
  ASSERT_EQ(list.warnings.size(), 3u);
  EXPECT_EQ(list.warnings[1],
            "Acknowledgement at line 36 (\"Bestätigung\") lists no observation IDs; asking by its submission ID "
            "2025-11-15T02:03:04.005_0000Vm0c / Bestätigung in Zeile 36 nennt keine Beobachtungs-IDs; gefragt wird "
            "nach ihrer Submission-ID.");
  EXPECT_EQ(list.warnings[2],
            "1 of 3 mail messages hold no MPC acknowledgement; not read / 1 von 3 Mail-Nachrichten enthalten keine "
            "MPC-Bestätigung; nicht gelesen.");
}

// The sample does carry a submission ID, as the first test shows. Asking for it as well would
// request the same three observations twice.
TEST(AckMessage, TheSubmissionIdIsNotAskedBesideItsObsIds) {
  const IdentifierList list = read_identifier_input(fixture("ack_quoted_printable.eml"));
  std::vector<std::string> texts;
  for (const auto& id : list.identifiers) texts.push_back(id.kind + ":" + id.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"obsid:D29aaa010000Vm0a010000001", "obsid:D29aaa010000Vm0a010000002",
                                             "obsid:D29aaa010000Vm0a010000003"}));
  EXPECT_TRUE(list.warnings.empty());
}

TEST(AckMessage, AnAcknowledgementWithNeitherIdsNorSubmissionIdAsksNothing) {
  // The ACK line alone identifies nothing that could be asked for, so the result is a warning and
  // an empty list.
  const IdentifierList list = read_identifier_input("The submission with the ACK line:\nACK lost\n");
  EXPECT_TRUE(list.identifiers.empty());
  EXPECT_EQ(list.warnings, (std::vector<std::string>{
                               "Acknowledgement at line 1 lists neither observation IDs nor a submission ID; nothing "
                               "asked / Bestätigung in Zeile 1 nennt weder Beobachtungs-IDs noch eine Submission-ID; "
                               "nichts gefragt."}));
}

TEST(AckMessage, WarningsAboutTheIdBlockStayBounded) {
  std::string text = "(IDs are NOT assigned to observations already submitted):\n";
  for (int i = 0; i < 1500; ++i) text += LINE_1 + " -> bad\n";
  const AckReading reading = read_acknowledgements(text);
  ASSERT_EQ(reading.warnings.size(), MAX_IDENTIFIER_LINE_WARNINGS + 1);
  EXPECT_EQ(reading.warnings.back(),
            "500 more identifier warnings not shown (lines 1002 to 1501) / 500 weitere Kennungswarnungen nicht "
            "gezeigt (Zeilen 1002 bis 1501).");
}

TEST(AckMessage, ALargeMboxIsReadMessageByMessage) {
  // 2,000 messages of about 26 KB each, every tenth an acknowledgement.
  std::string mbox;
  // With its line end this makes 201 bytes, and 130 such lines come to 26,130 bytes a message. Two
  // thousand messages give about 52 million bytes, just above the 48 MiB asserted below.
  const std::string filler(200, 'x');
  for (int m = 0; m < 2000; ++m) {
    mbox += "From obs@example.org Fri Nov 14 01:02:05 2025\nSubject: m" + std::to_string(m) + "\n\n";
    for (int i = 0; i < 130; ++i) mbox += filler + "\n";
    if (m % 10 == 0) {
      char id[32];
      // An 18-character prefix and seven digits make 25 characters, which fit the buffer with the
      // closing zero. The message number keeps the IDs distinct, so 200 of them are expected.
      std::snprintf(id, sizeof id, "D29aaa010000Vm0a01%07d", m);
      mbox += "(IDs are NOT assigned to observations already submitted):\n" + LINE_1 + " -> " + id + "\n";
    }
    // In an mbox a blank line comes before the "From " line that opens the next message.
    mbox += "\n";
  }
  ASSERT_GT(mbox.size(), 48u << 20);
  const IdentifierList list = read_identifier_input(mbox);
  EXPECT_EQ(list.identifiers.size(), 200u);
  EXPECT_EQ(list.warnings.back(),
            "1800 of 2000 mail messages hold no MPC acknowledgement; not read / 1800 von 2000 Mail-Nachrichten "
            "enthalten keine MPC-Bestätigung; nicht gelesen.");
}

}  // namespace
}  // namespace vemora
