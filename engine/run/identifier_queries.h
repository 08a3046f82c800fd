// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cache/response_cache.h"
#include "engine/formats/identifiers.h"
#include "engine/rows/match_row.h"
#include "engine/rows/progress.h"
#include "engine/run/workflow.h"

namespace vemora {

// Identifiers go to WAMO at most this many per request whatever the batch
// size: one obsID or trkSub may stand for many records, and an answer is
// held whole while it is read.
inline constexpr std::size_t WAMO_IDENTIFIERS_PER_REQUEST = 1000;

// The part of a run that asks WAMO by identifier: each batch first from the
// per-identifier cache, then in requests of up to WAMO_IDENTIFIERS_PER_REQUEST;
// a request that fails or gives an answer it cannot read is tried three
// times with the run's waits, then split in halves down to single
// identifiers, whose failures become error rows. The events are those of
// the line batches.
class IdentifierQueries {
 public:
  struct Hooks {
    std::function<void(ProgressEvent)> notify;
    std::function<void(WamoMatchRow&&)> add_row;
    std::function<void(nlohmann::json&&)> keep_payload;
    std::function<std::size_t()> row_count;
    // One of the rows added so far, by its place among the run's rows.
    std::function<WamoMatchRow&(std::size_t)> row;
  };

  IdentifierQueries(const WorkflowOptions& options, Hooks hooks) : options_(options), hooks_(std::move(hooks)) {}

  // One batch; `first_line` is the number of its first entry among
  // everything the run asks, from 1. Answers the identifiers WAMO has no
  // record for that come with obs80 lines: they get no rows here, so that
  // the caller can ask their lines instead. The batch's rows have their
  // elongations once this returns. The cache is read through the run's
  // `lookup`, whose snapshot is let go before anything is asked and stored.
  std::vector<const WamoIdentifier*> process_batch(const std::vector<const WamoIdentifier*>& identifiers,
                                                   std::size_t batch_index, std::size_t batch_count,
                                                   std::size_t first_line, WamoCacheLookup& lookup);

  // Rows served in cache-only mode from answers older than the freshness limit.
  std::size_t stale_rows() const { return stale_rows_; }

 private:
  struct Segment {
    std::vector<const WamoIdentifier*> identifiers;
    std::size_t first_line = 1;
    int depth = 0;
  };

  ProgressEvent event(std::string name) const;
  void segment_range(ProgressEvent& event, const Segment& segment) const;
  void notify_segment_end(const Segment& segment, long long attempt);
  // The identifiers the cache did not answer (all of them in cache-only mode
  // are answered with cache-miss rows).
  std::vector<const WamoIdentifier*> answer_from_cache(const Segment& segment, std::size_t& first_missing,
                                                       WamoCacheLookup& lookup);
  void process_segment(Segment segment);
  bool query_with_retries(const Segment& segment, std::string& reason);
  void query_single(const WamoIdentifier& identifier);
  void add_rows(std::vector<WamoMatchRow>&& rows);
  // Cached answers come first and are decoded in any order; the memory of
  // recent elongations goes by the order the identifiers were asked in, so
  // what the cache held changes no row.
  void remember_geometry_in_asked_order(std::size_t first_row);

  const WorkflowOptions& options_;
  Hooks hooks_;
  std::size_t stale_rows_ = 0;
  std::size_t batch_index_ = 0;
  std::size_t batch_count_ = 0;
  // Each identifier of the batch and its place in it.
  std::unordered_map<std::string_view, std::pair<const WamoIdentifier*, std::size_t>> batch_identifiers_;
  std::vector<const WamoIdentifier*> unanswered_;
};

}  // namespace vemora
