// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <map>

#include "inspector/core/reports/developer_entry.h"
#include "inspector/core/text/ui_texts.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

// Checks when the release problem-case entry is offered and which command it starts. The
// environment comes in as a lookup function built from each case's map, so the result does not
// depend on the variables of the machine that runs the test.
class DeveloperEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void shown_only_when_the_environment_says_yes() {
    struct Case {
      std::map<std::string, std::string> env;
      bool shown;
    };
    // Either variable is enough: with WAMO_DEVELOPER at "0" and the other one at "yes" the answer
    // is still true. Case and surrounding blanks do not count, so " TRUE \n" passes, while "y" and
    // an empty value do not.
    const Case cases[] = {
        {{}, false},
        {{{"WAMO_DEVELOPER", "Yes"}}, true},
        {{{"WAMO_DEVELOPER", " TRUE \n"}}, true},
        {{{"WAMO_DEVELOPER", "ja"}}, true},
        {{{"WAMO_SHOW_RELEASE_CASES", "1"}}, true},
        {{{"WAMO_DEVELOPER", "0"}, {"WAMO_SHOW_RELEASE_CASES", "yes"}}, true},
        {{{"WAMO_DEVELOPER", "no"}}, false},
        {{{"WAMO_DEVELOPER", "y"}}, false},
        {{{"WAMO_DEVELOPER", ""}}, false},
    };
    for (const auto& c : cases) {
      const EnvironmentLookup lookup = [&c](const char* name) -> std::optional<std::string> {
        auto it = c.env.find(name);
        if (it == c.env.end()) return std::nullopt;
        return it->second;
      };
      QCOMPARE(_show_developer_release_problem_cases(lookup), c.shown);
    }
    QCOMPARE(ui_text("de", "labels", "release_problem_cases"), std::string("Release-Problemfälle prüfen"));
  }

  void the_script_is_one_argument() {
    // Blanks, "$(" and ";" in the path would be split or run by a shell. The command is a list of
    // arguments instead, and the whole path has to arrive as its third element.
    const std::filesystem::path script = "/opt/vemora dir/$(rm -rf x);/vemora_release_problem_cases";
    QCOMPARE(release_problem_cases_command(script),
             (std::vector<std::string>{"x-terminal-emulator", "-e", script.string(), "--run"}));
    const MessageText missing = problem_case_script_missing_message("/r/vemora_release_problem_cases", "en");
    QCOMPARE(missing.title, std::string("Input error"));
    QCOMPARE(missing.text, std::string("Problem-case list not found:\n\n/r/vemora_release_problem_cases"));
    QCOMPARE(problem_case_script_missing_message("/r/s", "de").text,
             std::string("Problemfallliste nicht gefunden:\n\n/r/s"));
  }
};

VEMORA_REGISTER_TEST(DeveloperEntryTest);
#include "developer_entry_test.moc"
