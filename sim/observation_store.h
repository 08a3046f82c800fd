// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/observation_record.h"
#include "sim/status_clock.h"
#include "sim/submission_derivation.h"

namespace vemora::sim {

// Every observation the simulated MPC holds, indexed the ways WAMO is asked.
class ObservationStore {
 public:
  // Reads a data folder (layout in sim/README.md). Throws SimError naming the
  // file for unreadable files and bad submission data.
  static ObservationStore load_folder(const std::filesystem::path& folder);

  // Adds the records of one obs80 file and its optional submission data
  // (the parsed contents of <stem>.wamo.json, or null).
  void add_file(const std::vector<std::string>& lines, const nlohmann::json& submissions,
                const std::string& origin);
  void add(ObservationRecord record);

  // The held record of an obs80 line: by the exact line, else by its query
  // form (internal designation columns blanked).
  const ObservationRecord* find_line(std::string_view line) const;
  std::vector<const ObservationRecord*> find_obsid(std::string_view obsid) const;
  std::vector<const ObservationRecord*> find_submission(std::string_view submission_id) const;
  std::vector<const ObservationRecord*> find_block(std::string_view block_id) const;
  std::vector<const ObservationRecord*> find_trksub(std::string_view trksub, std::string_view station) const;

  // The records as they stand at the clock's time (none set: at its start).
  void set_clock(const StatusClock* clock) { clock_ = clock; }
  // The record as it stands now: itself when it never moves, else its moved
  // copy in `scratch`.
  const ObservationRecord& as_now(const ObservationRecord& record, ObservationRecord& scratch) const;

  std::size_t size() const { return records_.size(); }
  const std::vector<ObservationRecord>& records() const { return records_; }

 private:
  using Index = std::unordered_map<std::string, std::vector<std::size_t>>;
  std::vector<const ObservationRecord*> lookup(const Index& index, std::string_view key) const;
  bool held_now(const ObservationRecord& record) const;

  std::vector<ObservationRecord> records_;
  std::unordered_map<std::string, std::size_t> by_line_;
  std::unordered_map<std::string, std::size_t> by_query_line_;
  Index by_obsid_;
  Index by_submission_;
  Index by_block_;
  Index by_trksub_;
  IdCounters counters_;
  const StatusClock* clock_ = nullptr;
};

}  // namespace vemora::sim
