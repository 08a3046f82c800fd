// SPDX-License-Identifier: BSD-3-Clause
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"

// The bash completion of the four programs, sourced as bash-completion loads
// it and asked as bash asks it, with the programs of this build on the path.
namespace vemora::cli::testing {
namespace {

using sim::testing::TempDir;

// Loads the shipped completion files into a real bash and checks what they register and what they
// offer. Each test builds a one-line script, hands it to in_bash with a temporary work folder and
// compares the captured output with exact text. One test asks bash for its registrations after
// loading each file by itself. The other sets the word array and index that bash would set, calls
// the completion function directly and prints its reply.
std::string completion_file(const std::string& name) {
  return std::string(VEMORA_TEST_DATA_DIR) + "/../../packaging/completion/" + name;
}

// The build's folder comes first on PATH, so a program called by name is taken from this build
// before any installed copy. File completions are looked up in the work folder.
CliRun in_bash(const std::string& script, const TempDir& work) {
  return run_program("/bin/bash", {"--norc", "-c", script},
                     {{"PATH", std::string(VEMORA_BIN_DIR) + ":/usr/bin:/bin"}}, work.path(),
                     std::chrono::seconds(60));
}

TEST(Completion, EveryProgramIsRegisteredWhicheverFileIsLoaded) {
  TempDir work;
  for (const std::string file : {"vemora_cli", "vemora_gui", "vemora_cli_random_compare", "vemora_backward_audit_gui"}) {
    // complete -p fails for a name that has no registration, so the exit code catches a program
    // the loaded file left out.
    const CliRun r = in_bash("source '" + completion_file(file) +
                                 "' && complete -p vemora_cli vemora_gui vemora_cli_random_compare "
                                 "vemora_backward_audit_gui",
                             work);
    EXPECT_EQ(r.exit_code, 0) << file << r.err;
    EXPECT_EQ(r.out,
              "complete -F _vemora_complete vemora_cli\ncomplete -F _vemora_complete vemora_gui\n"
              "complete -F _vemora_complete vemora_cli_random_compare\n"
              "complete -F _vemora_complete vemora_backward_audit_gui\n")
        << file;
    EXPECT_EQ(r.err, "") << file;
  }
}

struct CompletionCase {
  std::vector<std::string> words;  // the last one is being completed
  std::string offered;             // COMPREPLY, one per line
};

TEST(Completion, OffersTheOptionsOfEachProgramAndFilesForTheirValues) {
  TempDir work;
  for (const char* name : {"obs_a.txt", "obs_b.txt", "other.csv"}) std::ofstream(work.path() / name) << "x\n";
  // Bash treats = as a word break, so --output=obs_a arrives as three words, as in the case with
  // "=" on its own.
  const CompletionCase cases[] = {
      {{"vemora_cli", "--inp"}, "--input-file\n"},
      {{"vemora_cli", "--rows"}, "--rows-json\n"},
      {{"vemora_cli", "--qu"}, "--quiet\n"},
      {{"vemora_cli", "--retry"}, "--retry-wait\n"},
      {{"vemora_cli", "--ver"}, "--version\n"},
      {{"vemora_cli", "--input-file", "obs"}, "obs_a.txt\nobs_b.txt\n"},
      {{"vemora_cli", "--rows-json", "oth"}, "other.csv\n"},
      {{"vemora_cli", "--output", "=", "obs_a"}, "obs_a.txt\n"},
      // A number is not completed.
      {{"vemora_cli", "--retry-wait", ""}, ""},
      {{"vemora_cli", "--batch-size", ""}, ""},
      {{"vemora_gui", "--"}, "--help\n--version\n"},
      {{"vemora_cli_random_compare", "--se"}, "--seed\n"},
      {{"vemora_cli_random_compare", "--work-dir", "obs_b"}, "obs_b.txt\n"},
      {{"vemora_backward_audit_gui", "--hea"}, "--headless\n"},
      // Options only tests used are not offered.
      {{"vemora_backward_audit_gui", "--auto"}, ""},
      {{"vemora_backward_audit_gui", "--max-checks", ""}, ""},
  };
  for (const auto& c : cases) {
    std::string words;
    // The quotes keep an empty last word as an array element. For --retry-wait followed by "" the
    // array has three words and COMP_CWORD is 2.
    for (const auto& word : c.words) words += " '" + word + "'";
    // With an empty COMPREPLY printf still prints one blank line, which grep drops. grep then
    // exits with 1 because nothing is left, and || true keeps that from failing the exit code
    // check.
    const CliRun r = in_bash("source '" + completion_file("vemora_cli") + "'; COMP_WORDS=(" + words +
                                 "); COMP_CWORD=" + std::to_string(c.words.size() - 1) + "; _vemora_complete " +
                                 c.words[0] + "; printf '%s\\n' \"${COMPREPLY[@]}\" | grep -v '^$' || true",
                             work);
    EXPECT_EQ(r.exit_code, 0) << words << r.err;
    EXPECT_EQ(r.out, c.offered) << words;
  }
}

}  // namespace
}  // namespace vemora::cli::testing
