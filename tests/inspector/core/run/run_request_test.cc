// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include "engine/formats/ades.h"
#include "engine/run/ades_identifiers.h"
#include "inspector/core/run/run_request.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// Checks how an input text is sorted into what a run sends as lines and what it asks by
// identifier. The text is first cut by split_run_text, then read_run_request picks out
// identifiers, warnings and the lines left for the engine, with a memory of loaded ADES records as
// an optional help. Two line numberings run side by side: an identifier carries its line in the
// full text with blank lines counted, while lines_of_identifier leaves blank lines out, as the
// matching of rows to input lines does.
const std::string LINE_A = "     K24P05T ZC2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edSM22";
const std::string LINE_B = "     K24P05T ZC2024 07 31.13007104 55 31.238-63 13 26.69         19.14oW~8edSM22";
const std::string ROVER = "     K24P05T  R2024 07 31.12719204 55 34.985-63 12 30.74         19.84oW~8edS247";
const std::string OBSID = "BMWMWi0100004C92010000001";
const std::string OBSID2 = "BMWMWi0100004C9501000000I";
const std::string SUBMISSION = "2025-11-13T20:31:07.318_0000Vm0a";

// "kind:text@line" for every identifier, and "text->numbers" for the lines they were named on.
std::vector<std::string> described(const RunRequest& request) {
  std::vector<std::string> out;
  for (const auto& id : request.identifiers.identifiers) {
    std::string item = id.kind + ":" + id.text + "@" + std::to_string(id.line_number);
    // Twelve characters take in the five leading blanks and the seven of the designation, enough
    // to tell whose line it is.
    for (const auto& line : id.fallback_lines) item += " <" + line.substr(0, 12) + ">";
    out.push_back(item);
  }
  return out;
}

std::string numbers_of(const RunRequest& request, const std::string& text) {
  auto it = request.lines_of_identifier.find(text);
  // Tells a text that was never noted from one noted with an empty list, which would give an empty
  // string.
  if (it == request.lines_of_identifier.end()) return "none";
  std::string out;
  for (int n : it->second) out += (out.empty() ? "" : ",") + std::to_string(n);
  return out;
}

std::string pasted_acknowledgement() {
  return "Dear observer,\n"
         "\n"
         "The submission with the ACK line:\n"
         "ACK D29 2025-11-13 batch=1\n"
         "has been received and processed.\n"
         "\n"
         "The following submission ID has been assigned to these observations:\n" +
         SUBMISSION +
         "\n"
         "\n"
         "The following observation IDs have been assigned\n"
         "(IDs are NOT assigned to observations already submitted):\n" +
         LINE_A + " -> " + OBSID + "\n" + LINE_B + " -> " + OBSID2 + "\n";
}

}  // namespace

class RunRequestTest : public QObject {
  Q_OBJECT

 private slots:
  void what_each_input_asks() {
    struct Case {
      const char* name;
      std::string text;
      // Unset and empty differ: unset means the input goes to the engine unchanged, an empty list
      // means that no line is sent and only identifiers are asked.
      std::optional<std::vector<std::string>> lines;  // none: the lines as they are
      std::vector<std::string> identifiers;
      std::vector<std::string> warnings;
      std::vector<std::pair<std::string, std::string>> numbers;
    };
    const std::string needs_station =
        " (a trkSub needs a three-character station code after one blank / ein trkSub braucht nach einem "
        "Leerzeichen einen dreistelligen Stationscode).";
    const std::vector<Case> cases{
        {"observations with a submission header and notes ask nothing else",
         "COD M22\nOBS J. Smith\n" + LINE_A + "\nObserved with care.\n" + LINE_B,
         std::nullopt,
         {},
         {},
         {}},
        {"identifiers alone",
         OBSID + "\n\n5T0D452 703\n" + SUBMISSION + "_01",
         std::vector<std::string>{},
         {"obsid:" + OBSID + "@1", "trksub:5T0D452 703@3", "submission_block_id:" + SUBMISSION + "_01@4"},
         {},
         {{OBSID, "1"}, {"5T0D452 703", "2"}, {SUBMISSION + "_01", "3"}}},
        {"a mixed paste sends its observations and its notes as lines, and warns of the notes",
         LINE_A + "\n\n" + OBSID + ", " + SUBMISSION + "\nhello\n" + ROVER + "\n" + LINE_B,
         std::vector<std::string>{LINE_A, "hello", LINE_B},
         {"obsid:" + OBSID + "@3", "submission_id:" + SUBMISSION + "@3"},
         {"Identifier line 4 not sent / Kennungszeile 4 nicht gesendet: 'hello'" + needs_station},
         {{OBSID, "2"}, {SUBMISSION, "2"}}},
        {"an acknowledgement asks the obsIDs of its block and sends no line",
         pasted_acknowledgement(),
         std::vector<std::string>{},
         {"obsid:" + OBSID + "@12 <     K24P05T>", "obsid:" + OBSID2 + "@13 <     K24P05T>"},
         {},
         {{OBSID, "9"}, {OBSID2, "10"}, {LINE_A, "9"}, {LINE_B, "10"}}},
        {"ADES text goes to the engine as it is",
         "permID|provID|trkSub|obsID|mode|stn|obsTime|ra|dec|mag|band\n|2021 VW32|K21V32W|" + OBSID +
             "|CCD|D29|2025-11-13T14:08:06.0Z|44.2623|22.458861|20.6|R",
         std::nullopt,
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
      const RunRequest request = read_run_request(split_run_text(c.text));
      QVERIFY2(request.lines == c.lines, c.name);
      QVERIFY2(described(request) == c.identifiers, c.name);
      QVERIFY2(request.identifiers.warnings == c.warnings, c.name);
      for (const auto& [text, numbers] : c.numbers) QVERIFY2(numbers_of(request, text) == numbers, c.name);
      // The expected flag is read from the case name, so a case has the word acknowledgement in
      // its name only if its input is one.
      QCOMPARE(request.acknowledgements, std::string(c.name).find("acknowledgement") != std::string::npos);
    }
  }

  void loaded_ades_lines_are_asked_by_their_records_identifiers() {
    // The first two records have a trkSub but no obsID, the third has both, and the fourth has
    // neither, so there is nothing to ask it by.
    const std::string psv =
        "permID|provID|trkSub|obsID|mode|stn|obsTime|ra|dec|mag|band\n"
        "|2021 VW32|K21V32W||CCD|D29|2025-11-13T14:08:06.0Z|44.2623|22.458861|20.6|R\n"
        "|2021 VW32|K21V32W||CCD|D29|2025-11-13T14:28:28.0Z|44.259042|22.458611|20.5|R\n"
        "|2021 VW32|K21V32W|" +
        OBSID +
        "|CCD|D29|2025-11-13T14:48:50.0Z|44.255208|22.458389|20.4|R\n"
        "|2021 VW32|||CCD|D29|2025-11-13T15:09:12.0Z|44.251|22.4581|20.4|R\n";
    const vemora::AdesConversion shown = vemora::convert_ades_text_to_obs80(psv);
    QCOMPARE(shown.converted, std::size_t(4));
    AdesLineIdentifiers ades;
    ades.add(vemora::read_ades_requests(psv));
    // The lines the input shows are the lines the memory knows.
    const RunLines lines = split_run_text(shown.text);
    QCOMPARE(lines.engine_lines.size(), std::size_t(4));
    // The memory is keyed by the full text of the converted line, so it helps only while the shown
    // line is unchanged. The fourth line is missing from it and will be sent as an observation.
    for (int i = 0; i < 3; ++i) QVERIFY(ades.by_line.count(lines.engine_lines[static_cast<std::size_t>(i)]) == 1);
    QVERIFY(ades.by_line.count(lines.engine_lines[3]) == 0);

    // The user removed the second line and added one of their own.
    const std::string edited = lines.engine_lines[0] + "\n" + lines.engine_lines[2] + "\n" + lines.engine_lines[3] +
                               "\n" + LINE_A;
    const RunRequest request = read_run_request(split_run_text(edited), &ades);
    // Lines known to the memory turn into identifiers and leave the list. The third record is
    // asked by its obsID rather than its trkSub, and the first by its trkSub with the station D29
    // added.
    QVERIFY(request.lines == (std::vector<std::string>{lines.engine_lines[3], LINE_A}));
    QCOMPARE(described(request), (std::vector<std::string>{"trksub:K21V32W D29@1 <     K21V32W>",
                                                           "obsid:" + OBSID + "@2 <     K21V32W>"}));
    QCOMPARE(numbers_of(request, "K21V32W D29"), std::string("1"));
    QCOMPARE(numbers_of(request, OBSID), std::string("2"));
    // The observation text is noted as well as the obsID, so a row that carries only the line can
    // still be placed.
    QCOMPARE(numbers_of(request, lines.engine_lines[2]), std::string("2"));
    // Without the memory the same text is plain observations.
    QVERIFY(!read_run_request(split_run_text(edited)).lines);
  }

  void whether_a_text_names_identifiers() {
    // A trkSub counts only with a three-character station after it, so 7030 does not make one, and
    // the header COD 703 is not taken for one either. An obsID is found after other text on its
    // line. The opening words of an acknowledgement are not enough without any ID in it.
    const std::vector<std::pair<std::string, bool>> cases{
        {"", false},
        {LINE_A + "\n" + LINE_B, false},
        {"# only a note\nCOD 703", false},
        {"5T0D452 7030", false},
        {"  5T0D452 703  ", true},
        {"x; " + OBSID, true},
        {pasted_acknowledgement(), true},
        {"The submission with the ACK line:\nACK nothing else\n", false},
    };
    for (const auto& [text, names] : cases) QVERIFY2(names_identifiers(text) == names, text.c_str());
  }
};

VEMORA_REGISTER_TEST(RunRequestTest);
#include "run_request_test.moc"
