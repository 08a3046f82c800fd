// SPDX-License-Identifier: BSD-3-Clause
#include "sim/observation_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "engine/formats/obs80.h"
#include "sim/loopback_server.h"

namespace vemora::sim {
namespace {

namespace fs = std::filesystem;

// Loads obs80 files and their JSON submission data into one list of records and answers lookups by
// line, obsid, submission, block or tracklet name. load_folder pairs files by stem and hands each
// pair to add_file, which derives records, lays the JSON fields over them and passes them to add
// for indexing. Records are stored as they stand at the start; as_now replays their later steps up
// to the clock's time, and lookups use it to leave out records not held at that moment. Bad data
// raises SimError during loading.
const std::set<std::string> OBS80_EXTENSIONS = {".txt", ".obs", ".dat", ".obs80"};
constexpr std::string_view SUBMISSIONS_SUFFIX = ".wamo.json";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SimError(path.string() + ": cannot read");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A UTF-8 byte order mark left in place would shift the columns of the first obs80 line by
  // three.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Ends once start passes the size: for "a\nb" (size 3) start goes 0, 2, 4. After a final newline
  // one more pass sees an empty line, which is dropped below.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // Only wholly blank lines are dropped; leading blanks on others stay, since obs80 fields are
    // found by column.
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Used both when indexing and when looking up, so the two sides always compare the same form.
std::string query_form(std::string_view line) { return ParsedObs80::from_line(line).query_line; }

bool ends_with(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Maps JSON keys to record members, so a new text field becomes settable by adding it here. obs80
// is left out because it is the key that ties an entry to its record.
const std::vector<std::pair<const char*, std::string ObservationRecord::*>> TEXT_FIELDS = {
    {"archived_obs80", &ObservationRecord::archived_obs80},
    {"obsid", &ObservationRecord::obsid},
    {"submission_id", &ObservationRecord::submission_id},
    {"submission_block_id", &ObservationRecord::submission_block_id},
    {"iau_desig", &ObservationRecord::iau_desig},
    {"ref", &ObservationRecord::ref},
    {"status", &ObservationRecord::status},
    {"status_decoded", &ObservationRecord::status_decoded},
    {"trksub", &ObservationRecord::trksub},
    {"station", &ObservationRecord::station},
    {"queue", &ObservationRecord::queue},
    {"ack_line", &ObservationRecord::ack_line},
};

// The same for booleans; kept apart because apply_overrides checks a different JSON type.
const std::vector<std::pair<const char*, bool ObservationRecord::*>> FLAG_FIELDS = {
    {"held", &ObservationRecord::held},
    {"astrometry", &ObservationRecord::astrometry},
};

// What a later step may change: where the observation stands, never what it is.
const std::set<std::string> STEP_FIELDS = {"status", "ref", "status_decoded", "iau_desig", "queue",
                                           "astrometry", "held"};

// Returns the steps sorted by time, which as_now relies on. Without a "later" key the result is
// empty.
std::vector<ObservationRecord::Step> read_steps(const nlohmann::json& fields, const std::string& origin) {
  std::vector<ObservationRecord::Step> steps;
  if (!fields.contains("later")) return steps;
  const nlohmann::json& later = fields.at("later");
  if (!later.is_array()) throw SimError(origin + ": \"later\" must be an array of steps");
  for (const auto& step : later) {
    // The tests run left to right, so the number is read only once the key is known to exist and
    // to be numeric.
    if (!step.is_object() || !step.contains("after_hours") || !step.at("after_hours").is_number() ||
        step.at("after_hours").get<double>() < 0) {
      throw SimError(origin + ": every step of \"later\" needs \"after_hours\", a number of hours from 0");
    }
    ObservationRecord::Step read;
    // Hours may be fractional: 1.5 becomes 5400 seconds. What is left below a whole second is cut
    // off.
    read.after = std::chrono::seconds(static_cast<long long>(step.at("after_hours").get<double>() * 3600.0));
    read.fields = nlohmann::json::object();
    for (const auto& [key, value] : step.items()) {
      if (key == "after_hours") continue;
      // The permitted keys leave out "later", so steps cannot nest, and also the ids, tracklet
      // name and station, so the indexes built in add stay valid as the clock moves.
      if (!STEP_FIELDS.count(key)) throw SimError(origin + ": a step of \"later\" cannot change \"" + key + "\"");
      read.fields[key] = value;
    }
    steps.push_back(std::move(read));
  }
  // Stable, so steps with equal times keep their order in the data and the one written last wins.
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.after < b.after; });
  return steps;
}

// Fields given in the submission data replace the derived ones; a new
// submission id brings its own block id unless one is given too.
void apply_overrides(ObservationRecord& record, const nlohmann::json& fields, const std::string& origin) {
  if (!fields.is_object()) throw SimError(origin + ": an entry must be a JSON object");
  for (const auto& [key, member] : TEXT_FIELDS) {
    if (!fields.contains(key)) continue;
    if (!fields.at(key).is_string()) throw SimError(origin + ": field \"" + key + "\" must be a string");
    record.*member = fields.at(key).get<std::string>();
  }
  // Runs after the text fields, because it reads the id just stored: an id "X" gives the block
  // "X_01".
  if (fields.contains("submission_id") && !fields.contains("submission_block_id")) {
    record.submission_block_id = record.submission_id + "_01";
  }
  for (const auto& [key, member] : FLAG_FIELDS) {
    if (!fields.contains(key)) continue;
    if (!fields.at(key).is_boolean()) throw SimError(origin + ": field \"" + key + "\" must be true or false");
    record.*member = fields.at(key).get<bool>();
  }
  if (fields.contains("later")) {
    record.later = read_steps(fields, origin);
    // Checked now, so that a bad step stops the simulator at start.
    ObservationRecord moved = record;
    // Replays the steps on a copy, in order, so a value of the wrong type throws here while the
    // record keeps its starting state. The recursion is one level deep, as a step's fields hold no
    // "later".
    for (const auto& step : record.later) apply_overrides(moved, step.fields, origin);
  }
}

}  // namespace

ObservationStore ObservationStore::load_folder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw SimError(folder.string() + ": not a folder");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  if (ec) throw SimError(folder.string() + ": cannot list: " + ec.message());
  // Directory order is unspecified. Sorting makes results repeatable, since add keeps the first of
  // two equal lines and counters_ carries on from file to file.
  std::sort(files.begin(), files.end());

  std::map<std::string, fs::path> submissions_of_stem;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    if (ends_with(name, SUBMISSIONS_SUFFIX)) {
      // "a.wamo.json" is stored under "a", the stem that "a.txt" has too.
      submissions_of_stem[name.substr(0, name.size() - SUBMISSIONS_SUFFIX.size())] = file;
    }
  }

  ObservationStore store;
  auto load_submissions = [](const fs::path& path) {
    try {
      return nlohmann::json::parse(read_file(path));
    } catch (const nlohmann::json::exception& e) {
      throw SimError(path.string() + ": " + e.what());
    }
  };
  for (const auto& file : files) {
    if (!OBS80_EXTENSIONS.count(file.extension().string())) continue;
    const std::string stem = file.stem().string();
    nlohmann::json submissions;
    if (auto it = submissions_of_stem.find(stem); it != submissions_of_stem.end()) {
      submissions = load_submissions(it->second);
      // Removing the used entry leaves only submission data without an obs80 file for the loop
      // below. If "a.obs" and "a.txt" both exist, the first in sorted order takes the data.
      submissions_of_stem.erase(it);
    }
    store.add_file(split_lines(read_file(file)), submissions, file.string());
  }
  for (const auto& [stem, path] : submissions_of_stem) {
    // With no lines passed, the records come solely from the "obs80" strings in the data.
    store.add_file({}, load_submissions(path), path.string());
  }
  return store;
}

void ObservationStore::add_file(const std::vector<std::string>& lines, const nlohmann::json& submissions,
                                const std::string& origin) {
  nlohmann::json defaults = nlohmann::json::object();
  nlohmann::json entries = nlohmann::json::array();
  if (!submissions.is_null()) {
    if (!submissions.is_object()) throw SimError(origin + ": submission data must be a JSON object");
    if (submissions.contains("object")) defaults = submissions.at("object");
    if (submissions.contains("observations")) entries = submissions.at("observations");
    if (!entries.is_array()) throw SimError(origin + ": \"observations\" must be an array");
  }

  // Lines of the file come first, then those that only the submission data name, so both go
  // through derivation together.
  std::vector<std::string> all_lines = lines;
  std::set<std::string> known(lines.begin(), lines.end());
  std::map<std::string, const nlohmann::json*> entry_of_line;
  for (const auto& entry : entries) {
    if (!entry.is_object() || !entry.contains("obs80") || !entry.at("obs80").is_string()) {
      throw SimError(origin + ": every observation needs an \"obs80\" string");
    }
    std::string line = entry.at("obs80").get<std::string>();
    // Points into the local entries array, which must not change until the loop at the end is
    // done. When two entries name the same line, the last one counts.
    entry_of_line[line] = &entry;
    if (known.insert(line).second) all_lines.push_back(line);
  }

  // Takes the lines as one batch, because the submission fields are worked out for the file as a
  // whole; counters_ is a member so that numbering can continue across files.
  auto derived = derive_submissions(all_lines, counters_);
  std::map<std::string, ObservationRecord> record_of_line;
  for (auto& record : derived) record_of_line.emplace(record.obs80, std::move(record));

  for (const auto& line : all_lines) {
    auto it = record_of_line.find(line);
    ObservationRecord record;
    if (it != record_of_line.end()) {
      record = std::move(it->second);
      // The record has been moved from, so it must not be found again if the line occurs twice.
      record_of_line.erase(it);
    } else if (entry_of_line.count(line)) {
      // An entry in the data is enough to keep a line for which derivation gave no record; the
      // fields not set here come from the overrides or stay at their defaults. Lines with neither
      // are skipped.
      record.obs80 = line;
      record.archived_obs80 = line;
      record.station = ParsedObs80::from_line(line).station;
    } else {
      continue;
    }
    // The file-wide "object" fields go first, so that the line's own entry can replace them.
    apply_overrides(record, defaults, origin);
    if (auto entry = entry_of_line.find(line); entry != entry_of_line.end()) {
      apply_overrides(record, *entry->second, origin);
    }
    add(std::move(record));
  }
}

void ObservationStore::add(ObservationRecord record) {
  // The first record of a line wins; later ones are dropped without an error.
  if (by_line_.count(record.obs80)) return;
  // The indexes hold positions, not pointers, because records_ may move its elements as it grows.
  // For the same reason, pointers returned by the lookups are good only until the next add.
  const std::size_t index = records_.size();
  by_line_.emplace(record.obs80, index);
  // Two different lines can share a query form; emplace keeps the first, and the others are still
  // found by their exact line.
  by_query_line_.emplace(query_form(record.obs80), index);
  if (!record.obsid.empty()) by_obsid_[record.obsid].push_back(index);
  if (!record.submission_id.empty()) by_submission_[record.submission_id].push_back(index);
  if (!record.submission_block_id.empty()) by_block_[record.submission_block_id].push_back(index);
  // The key joins name and station with one blank, "abc 703", and find_trksub must build it the
  // same way.
  if (!record.trksub.empty()) by_trksub_[record.trksub + " " + record.station].push_back(index);
  records_.push_back(std::move(record));
}

// The result refers either to record or to scratch, so the caller must keep both alive while using
// it. Steps add up: a field set by an early step stays until a later one replaces it.
const ObservationRecord& ObservationStore::as_now(const ObservationRecord& record, ObservationRecord& scratch) const {
  if (record.later.empty()) return record;
  const std::chrono::seconds now = clock_ != nullptr ? clock_->elapsed() : std::chrono::seconds(0);
  scratch = record;
  for (const auto& step : record.later) {
    // Relies on the steps being sorted. A step whose time equals the clock's is already applied,
    // so one at 0 hours counts from the start.
    if (step.after > now) break;
    // Checked when the data were read.
    apply_overrides(scratch, step.fields, "");
  }
  return scratch;
}

// Goes through the steps because "held" is one of the fields they may change.
bool ObservationStore::held_now(const ObservationRecord& record) const {
  ObservationRecord scratch;
  return as_now(record, scratch).held;
}

const ObservationRecord* ObservationStore::find_line(std::string_view line) const {
  std::size_t index = 0;
  if (auto exact = by_line_.find(std::string(line)); exact != by_line_.end()) {
    index = exact->second;
  } else if (auto query = by_query_line_.find(query_form(line)); query != by_query_line_.end()) {
    index = query->second;
  } else {
    return nullptr;
  }
  // An exact match that is not held now gives null; the query form is not tried after it. The
  // pointer is to the stored record, so a caller wanting its present state must pass it to as_now.
  return held_now(records_[index]) ? &records_[index] : nullptr;
}

// Gives the matches in the order they were added, leaving out those not held now; an unknown key
// gives an empty list.
std::vector<const ObservationRecord*> ObservationStore::lookup(const Index& index, std::string_view key) const {
  std::vector<const ObservationRecord*> out;
  if (auto it = index.find(std::string(key)); it != index.end()) {
    for (std::size_t i : it->second) {
      if (held_now(records_[i])) out.push_back(&records_[i]);
    }
  }
  return out;
}

std::vector<const ObservationRecord*> ObservationStore::find_obsid(std::string_view obsid) const {
  return lookup(by_obsid_, obsid);
}
std::vector<const ObservationRecord*> ObservationStore::find_submission(std::string_view submission_id) const {
  return lookup(by_submission_, submission_id);
}
std::vector<const ObservationRecord*> ObservationStore::find_block(std::string_view block_id) const {
  return lookup(by_block_, block_id);
}
std::vector<const ObservationRecord*> ObservationStore::find_trksub(std::string_view trksub,
                                                                   std::string_view station) const {
  return lookup(by_trksub_, std::string(trksub) + " " + std::string(station));
}

}  // namespace vemora::sim
