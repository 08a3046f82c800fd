// SPDX-License-Identifier: BSD-3-Clause
#include "compare/run_one.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "base/ascii_text.h"
#include "base/html_escape.h"
#include "compare/child_process.h"
#include "sources/mpc_discovery.h"
#include "sources/mpc_page_text.h"
#include "sources/mpc_site.h"
#include "sources/mpc_station.h"
#include "sources/sbx.h"

namespace vemora::compare {
namespace {

// Builds the comparison row for one number from three sources: the MPC page, the table a child
// process writes, and an SBX query made only when both station codes are known and differ. The
// page is fetched and parsed first, then the child runs and its table yields the winner that is
// compared with the page. Failures of the fetch, the parsers and the child travel as error text
// beside empty results, so later steps still run and the row is filled. The finished row is then
// downgraded where needed and given its reason, in that order.
struct CliRunOutcome {
  std::string returncode;
  std::string error;
  std::string output;  // stdout and stderr joined, empty parts left out
};

// Two limits apply: timeout is handed to the program as an option, while object_timeout bounds the
// whole process from outside. An exception from the launch becomes the return code "error" with
// its message, so the caller handles it like a failed run.
CliRunOutcome run_cli(const std::filesystem::path& cli_path, std::int64_t obj, const std::filesystem::path& root,
                      const std::filesystem::path& detail_path, const std::filesystem::path& table_path,
                      std::chrono::seconds timeout, std::chrono::seconds object_timeout, int batch_size) {
  const std::vector<std::string> argv = {cli_path.string(),
                                         "--number",
                                         std::to_string(obj),
                                         "--output",
                                         detail_path.string(),
                                         "--table-output",
                                         table_path.string(),
                                         "--timeout",
                                         std::to_string(timeout.count()),
                                         "--batch-size",
                                         std::to_string(batch_size),
                                         "--no-cache"};
  CliRunOutcome outcome;
  try {
    // Capped in seconds: turning a huge count into milliseconds would overflow.
    const ChildResult child =
        run_child(argv, root, std::min<std::chrono::seconds>(object_timeout, LONGEST_TIME_LIMIT));
    // Returns before the streams are joined, so output stays empty after a timeout and no
    // future-date warning can be found in it.
    if (child.timed_out) {
      outcome.returncode = "timeout";
      outcome.error = "Timeout nach " + std::to_string(object_timeout.count()) + "s";
      return outcome;
    }
    outcome.returncode = std::to_string(child.exit_code);
    // Standard output comes first, and the newline is added only between two non-empty parts: "a"
    // and "b" give "a\nb", a lone "b" stays "b".
    for (const std::string* part : {&child.out, &child.err}) {
      if (part->empty()) continue;
      if (!outcome.output.empty()) outcome.output += '\n';
      outcome.output += *part;
    }
    if (child.exit_code != 0) {
      // The fallbacks guarantee a non-empty error for every non-zero exit, which difference_reason
      // relies on to recognise a failed run. A silent exit with 3 gives "return code 3".
      outcome.error = ascii::trim_space(child.err);
      if (outcome.error.empty()) outcome.error = ascii::trim_space(child.out);
      if (outcome.error.empty()) outcome.error = "return code " + std::to_string(child.exit_code);
    }
  } catch (const std::exception& e) {
    outcome.returncode = "error";
    outcome.error = e.what();
  }
  return outcome;
}

// A missing field reads as empty without being inserted. The empty string is static because the
// function returns a reference that must outlive the call.
const std::string& field(const ComparisonRow& row, std::string_view name) {
  static const std::string empty;
  const auto it = row.find(name);
  return it == row.end() ? empty : it->second;
}

}  // namespace

ComparisonRow run_one(const std::filesystem::path& cli_path, std::int64_t obj, const std::filesystem::path& root,
                      const std::filesystem::path& work_dir, std::chrono::seconds timeout,
                      std::chrono::seconds object_timeout, int batch_size, const ObservatoryCodes& station_names) {
  const std::string number = std::to_string(obj);
  const std::filesystem::path object_dir = work_dir / number;
  // Passing an error code keeps the filesystem calls below from throwing; its value is never
  // examined.
  std::error_code ignored;
  std::filesystem::create_directories(object_dir, ignored);
  const std::filesystem::path detail_path = object_dir / "wamo_detail.txt";
  const std::filesystem::path table_path = object_dir / "wamo_table.csv";

  // Declared outside the try block so that an address already built still reaches the row when the
  // fetch throws.
  std::string mpc_url;
  std::string page_html;
  std::string mpc_error;
  try {
    mpc_url = mpc_site_url(mpc_object_page_path(number));
    FetchResult page = fetch_mpc_text_with_retry(mpc_url, timeout);
    page_html = std::move(page.text);
    mpc_error = std::move(page.error);
  } catch (const std::exception& e) {
    mpc_error = e.what();
  }
  MpcDiscovery mpc;
  try {
    mpc = parse_mpc_discovery(page_html);
  } catch (const std::exception& e) {
    mpc = MpcDiscovery{};
    // The fetch error came first and is the likelier cause, so a parse error does not replace it.
    if (mpc_error.empty()) mpc_error = e.what();
  }

  // A program that fails before writing must not leave the files of an
  // earlier run of this number to be read as its own.
  std::filesystem::remove(detail_path, ignored);
  std::filesystem::remove(table_path, ignored);
  CliRunOutcome cli = run_cli(cli_path, obj, root, detail_path, table_path, timeout, object_timeout, batch_size);
  const std::string future_warning = extract_future_observation_warning(cli.output);

  std::vector<CsvRow> wamo_rows;
  // The table is read even after a failed or timed-out run. Rows that were written still give a
  // winner, while cli.error goes to compare_values alongside it.
  try {
    wamo_rows = read_wamo_rows(table_path);
  } catch (const std::exception& e) {
    // The table is the program's output: one it left unreadable is its failure.
    if (cli.error.empty()) cli.error = e.what();
  }
  const WamoWinner winner = read_wamo_winner_from_rows(wamo_rows, station_names);
  const StationInference station = infer_mpc_discovery_station(mpc, page_html, wamo_rows, station_names);
  const Comparison comparison = compare_values(mpc, winner.station, winner.station_name, winner.winner_count, cli.error,
                                               station.code, station.name, station.basis_label, station.basis_value);
  const std::string sbx_object = sbx_object_from_page_or_wamo(number, mpc, winner);
  // Normalised only for the lookup in options; the row keeps the station as it was read.
  const std::string wamo_code = ascii::upper(ascii::trim_space(winner.station));
  const std::vector<std::string> options = _station_code_options(station.code);
  SbxResult sbx;
  bool sbx_checked = false;
  std::string sbx_skip_reason;
  // Exactly one of two things happens here: SBX is asked, or sbx_skip_reason says why not.
  if (!station.code.empty() && !wamo_code.empty()) {
    if (std::find(options.begin(), options.end(), wamo_code) == options.end()) {
      // The clamp keeps the query between 5 and 20 seconds: a timeout of 2 becomes 5, 10 stays 10,
      // and 60 becomes 20.
      sbx = fetch_sbx_discovery(sbx_object, std::clamp(timeout, std::chrono::seconds(5), std::chrono::seconds(20)));
      sbx_checked = true;
    } else {
      sbx_skip_reason = "Stationscodes gleich";
    }
  } else {
    sbx_skip_reason = "kein vergleichbarer MPC/WAMO-Stationscode";
  }

  std::string sbx_url;
  try {
    sbx_url = sbx_object_url(sbx_object);
  } catch (const std::exception&) {
    // No SBX address configured: the report simply has no link.
  }

  // Every field is assigned unconditionally, empty or not, so that all rows have the same keys.
  // The map sorts them, so the order of these lines does not matter.
  ComparisonRow row;
  row["object"] = number;
  row["mpc_designation"] = mpc.designation;
  row["mpc_date"] = mpc.date;
  row["mpc_by"] = mpc.by;
  row["mpc_site"] = mpc.site;
  row["mpc_discoverer"] = mpc.discoverer;
  row["mpc_circumstances"] = mpc.circumstances;
  row["mpc_comparison_basis"] = comparison.basis_label;
  row["mpc_comparison_value"] = comparison.basis_value;
  row["mpc_station_code"] = comparison.mpc_code;
  row["mpc_station_name"] = comparison.mpc_station_name;
  row["mpc_error"] = mpc_error;
  row["wamo_station"] = winner.station;
  row["wamo_station_name"] = winner.station_name;
  row["wamo_observation"] = winner.observation;
  row["wamo_submission"] = winner.submission;
  row["wamo_reason"] = winner.reason;
  row["wamo_identified_as"] = winner.identified_as;
  row["winner_count"] = winner.winner_count;
  row["cli_returncode"] = cli.returncode;
  row["cli_error"] = cli.error;
  row["future_observation_warning"] = future_warning.empty() ? "no" : "yes";
  row["future_observation_detail"] = future_warning;
  row["status"] = comparison.status;
  row["verdict"] = comparison.verdict;
  row["sbx_object"] = sbx_object;
  row["sbx_url"] = sbx_url;
  row["sbx_discovery"] = sbx.credit;
  row["sbx_error"] = sbx.error;
  row["sbx_checked"] = sbx_checked ? "yes" : "no";
  row["sbx_skip_reason"] = sbx_skip_reason;
  // Both paths are fixed text, not derived from work_dir, so renaming the work directory means
  // changing them too.
  row["detail_rel"] = "vemora_cli_random_compare_work/" + number + "/wamo_detail.txt";
  row["table_rel"] = "vemora_cli_random_compare_work/" + number + "/wamo_table.csv";
  row["mpc_url"] = mpc_url;
  // Must run before difference_reason, whose last branch copies the verdict that may be rewritten
  // here.
  apply_downgrades(row);
  row["difference_reason"] = difference_reason(row);
  return row;
}

void apply_downgrades(ComparisonRow& row) {
  if (!field(row, "mpc_error").empty() && field(row, "status") == "match") {
    row["status"] = "warning";
    row["verdict"] = "MPC-Seite nicht sicher gelesen";
  }
  // Status is tested again, so when both conditions hold the unread page keeps its verdict. A
  // mismatch is never softened.
  if (!field(row, "future_observation_detail").empty() && field(row, "status") == "match") {
    row["status"] = "warning";
    row["verdict"] = "OBS80-Zukunftsdatum erkannt";
  }
}

// The first matching branch wins, from failures that make the comparison meaningless down to real
// differences. With a CLI error and two winners, the reason is the CLI error.
std::string difference_reason(const ComparisonRow& row) {
  // The count is compared as text, so only exactly "1" passes on to the station checks.
  const std::string& winners = field(row, "winner_count");
  std::string reason;
  if (!field(row, "cli_error").empty()) {
    reason = "CLI/WAMO-Fehler";
  } else if (winners.empty() || winners == "0") {
    reason = "WAMO kein Winner";
  } else if (winners != "1") {
    reason = "WAMO mehrere Winner";
  } else if (field(row, "mpc_station_code").empty()) {
    reason = "MPC-Code nicht ermittelt";
  } else if (ascii::lower(field(row, "mpc_comparison_basis")).find("fallback") != std::string::npos) {
    reason = "MPC-Parser fallback";
  } else if (field(row, "status") == "mismatch") {
    reason = "Stationscode verschieden";
  } else if (!field(row, "sbx_discovery").empty() || !field(row, "sbx_error").empty()) {
    // A failed SBX query lands here just as a found credit does.
    reason = "SBX abweichend";
  } else {
    reason = field(row, "verdict");
  }
  // A future date is put in front of the reason instead of replacing it, as in
  // "OBS80-Zukunftsdatum; Stationscode verschieden".
  if (field(row, "future_observation_detail").empty()) return reason;
  return reason.empty() ? "OBS80-Zukunftsdatum" : "OBS80-Zukunftsdatum; " + reason;
}

}  // namespace vemora::compare
