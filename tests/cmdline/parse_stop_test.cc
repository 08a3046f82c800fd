// SPDX-License-Identifier: BSD-3-Clause
#include "cmdline/parse_stop.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/early_answer.h"
#include "cmdline/version.h"

namespace vemora::cmdline {
namespace {

// Checks what a program prints, and with which status it ends, when its arguments stop it early.
// parse() runs a small CLI11 app and turns a CLI::Error into a ParseStop, whose status and two
// texts are compared with a table. answer_help_or_version is tested apart from that: it takes a
// plain argument array, writes to a given stream and returns a status only if it answered.
// Expected version lines are built with version_text, so they follow the version of the build.
TEST(VersionText, NamesProgramVersionAndCommitWhenKnown) {
  EXPECT_EQ(version_text("vemora_cli", "0.1.0", "1a2b3c4d5e6f"), "vemora_cli 0.1.0 (commit 1a2b3c4d5e6f)");
  EXPECT_EQ(version_text("vemora_gui", "0.1.0", ""), "vemora_gui 0.1.0");
  EXPECT_EQ(version_text("vemora_cli"), version_text("vemora_cli", build_version(), build_commit()));
  EXPECT_FALSE(build_version().empty());
}

// A small program of the same build as the real ones: what each of them
// answers when its parse stops.
struct StopCase {
  std::vector<std::string> arguments;
  // The value -1 stands for a parse that ran through without stopping.
  int status;
  std::string out;
  std::string err;
};

ParseStop parse(const std::vector<std::string>& arguments) {
  CLI::App app{"A test program", "tool"};
  // With extras allowed, CLI11 collects unknown arguments instead of throwing, which leaves them
  // to reject_leftover_arguments below.
  app.allow_extras();
  add_version_flag(app);
  std::string file;
  int count = 0;
  std::string positional;
  app.add_option("line", positional, "a line");
  app.add_option("--input-file", file, "a file");
  app.add_option("--count", count, "a count");
  // An empty group name keeps the flag out of the help text while it can still be parsed.
  app.add_flag("--secret")->group("");
  try {
    // CLI11 takes arguments from the back of the vector, so this overload needs them reversed:
    // "--count", "x" is passed as "x", "--count".
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
    // This stands inside the try so that a CLI::Error thrown here is reported the same way as one
    // from the parse.
    reject_leftover_arguments(app);
  } catch (const CLI::Error& e) {
    return parse_stop(app, e);
  }
  return {-1, "", ""};
}

TEST(ParseStop, OneLineNamingTheProblemThenThePointerToHelp) {
  const std::string more = "\nRun with --help for more information.\n";
  const StopCase cases[] = {
      {{"--version"}, 0, version_text("tool") + "\n", ""},
      {{"--inptu-file", "x"}, 2, "", "tool: error: unknown option --inptu-file; did you mean --input-file?" + more},
      {{"--cuont=3"}, 2, "", "tool: error: unknown option --cuont=3; did you mean --count?" + more},
      // Hidden options are never offered.
      {{"--secre"}, 2, "", "tool: error: unknown option --secre" + more},
      {{"a", "b"}, 2, "", "tool: error: unexpected argument: b" + more},
      // A negative number is a value left over, not an option.
      {{"a", "-3"}, 2, "", "tool: error: unexpected argument: -3" + more},
      {{"--count", "x"}, 2, "", "tool: error: Could not convert: --count = x" + more},
      // The typo is the cause of the conversion error that follows it.
      {{"--cont", "--count", "x"}, 2, "", "tool: error: unknown option --cont; did you mean --count?" + more},
      {{"--count"}, 2, "", "tool: error: --count: 1 required INT missing" + more},
      {{}, -1, "", ""},
  };
  for (const auto& c : cases) {
    const ParseStop stop = parse(c.arguments);
    // front() on an empty vector is undefined, so the case without arguments needs a label of its
    // own.
    const std::string name = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(stop.status, c.status) << name;
    EXPECT_EQ(stop.out, c.out) << name;
    EXPECT_EQ(stop.err, c.err) << name;
  }
}

TEST(ParseStop, HelpGoesToStandardOutputWithStatusZero) {
  const ParseStop stop = parse({"--help"});
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(stop.err, "");
  // rfind with position 0 can match only at the start, so this is a prefix test that does not
  // search the rest of the text.
  EXPECT_EQ(stop.out.rfind("A test program\nUsage: tool [OPTIONS] [line]\n", 0), 0u) << stop.out;
  EXPECT_NE(stop.out.find("  --version"), std::string::npos);
  EXPECT_EQ(stop.out.find("--secret"), std::string::npos);
}

struct EarlyCase {
  std::vector<const char*> argv;
  // No value means that nothing was answered and the program should go on starting.
  std::optional<int> status;
  std::string out_start;
};

TEST(AnswerHelpOrVersion, AnswersBeforeAnythingElseStarts) {
  const EarlyHelp help{"window", "A window program", "Other options go to the toolkit."};
  const EarlyCase cases[] = {
      {{"window"}, std::nullopt, ""},
      {{"window", "-platform", "offscreen"}, std::nullopt, ""},
      {{"window", "--version"}, 0, version_text("window") + "\n"},
      {{"window", "-style", "x", "--help"}, 0, "A window program\nUsage: window [OPTIONS]\n"},
      {{"window", "-h"}, 0, "A window program\nUsage: window [OPTIONS]\n"},
      // The first one asked for counts.
      {{"window", "--version", "--help"}, 0, version_text("window") + "\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // These arrays have no closing null pointer as the argv of main does, so the count alone marks
    // their end.
    const auto status = answer_help_or_version(static_cast<int>(c.argv.size()), c.argv.data(), help, out);
    EXPECT_EQ(status, c.status) << c.argv.back();
    EXPECT_EQ(out.str().rfind(c.out_start, 0), 0u) << out.str();
    // An empty out_start is a prefix of any output, so the check above proves nothing here; this
    // one makes sure nothing was written.
    if (!status) {
      EXPECT_EQ(out.str(), "");
    }
  }
  // The table compares only how the help begins; this run looks at the option list and the closing
  // note further down.
  std::ostringstream out;
  const char* argv[] = {"window", "--help"};
  answer_help_or_version(2, argv, help, out);
  EXPECT_NE(out.str().find("\n  --version "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\nOther options go to the toolkit.\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace vemora::cmdline
