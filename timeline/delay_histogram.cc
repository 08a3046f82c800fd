// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/delay_histogram.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/discovery/station_summary.h"
#include "timeline/label_layout.h"
#include "timeline/row_values.h"

namespace vemora::timeline {
namespace {

// Sorts the delays of an object's rows into eight time bins and lays the counts out as a small bar
// chart per station. Delays are first collected by station, and the stations are ordered and split
// into those with a row of their own and those that share one. Title and bins come next, because
// filling a row needs the bins and placing it needs the number of title lines. Rows are counted
// first and given their heights and bars in a last pass.
constexpr double TITLE_LINE = 16;
constexpr double HEADER_HEIGHT = 18;
constexpr double ROW_HEIGHT = 18;
constexpr double BAR_ROOM = 14;  // the tallest bar of a row
constexpr double BAR_GAP = 3;    // between two columns' bars
constexpr double BOTTOM = 8;

constexpr double HOUR = 3600;
constexpr double DAY = 86400;

// The delays keep the order of the rows until add_row sorts its copy; first is the station's
// earliest submission among the rows that have a delay.
struct Collected {
  std::string station;
  std::vector<double> delays;
  UtcTime first{};
};

}  // namespace

std::optional<double> row_delay_seconds(const WamoMatchRow& row) {
  if (row.source != "found" || !row.submitted_at || !row.observation_datetime) return std::nullopt;
  // Such a submission time is the observation time again, and its delay of 0 would fill the
  // shortest bin with values nobody measured.
  if (row.submission_inferred_from_observation) return std::nullopt;
  // The time difference counts microseconds: 5,400,000,000 become 5400 s.
  return std::max(0.0, static_cast<double>((*row.submitted_at - *row.observation_datetime).count()) / 1e6);
}

std::optional<DelayHistogram> build_delay_histogram(std::span<const WamoMatchRow> rows,
                                                    std::span<const std::size_t> object_rows,
                                                    std::span<const std::string> first_stations,
                                                    const DelayHistogramPlace& place, Language language) {
  const TimelineTexts& t = timeline_texts(language);
  std::vector<Collected> stations;
  std::map<std::string, std::size_t> index;
  for (std::size_t i : object_rows) {
    const std::optional<double> delay = row_delay_seconds(rows[i]);
    if (!delay) continue;
    const std::string station = table_station(rows[i]);
    auto [it, inserted] = index.try_emplace(station, stations.size());
    // A delay exists just for rows with a submission time, so the dereference is valid here.
    if (inserted) stations.push_back({station, {}, *rows[i].submitted_at});
    stations[it->second].delays.push_back(*delay);
    stations[it->second].first = std::min(stations[it->second].first, *rows[i].submitted_at);
  }
  if (stations.empty()) return std::nullopt;

  // Named stations first, in the given order, then by first submission.
  const auto rank = [&](const Collected& c) {
    // A station that is not listed gets the list's size as its rank and sorts after the listed
    // ones: with two listed, the ranks are 0 and 1, and 2 for the others. With an empty list all
    // ranks are 0 and the first submission decides.
    const auto at = std::find(first_stations.begin(), first_stations.end(), c.station);
    return static_cast<std::size_t>(at - first_stations.begin());
  };
  std::stable_sort(stations.begin(), stations.end(), [&](const Collected& a, const Collected& b) {
    return std::make_tuple(rank(a), a.first, std::string_view(a.station)) <
           std::make_tuple(rank(b), b.first, std::string_view(b.station));
  });
  // How many stations from the front of the sorted list get their own row; the rest share one.
  std::size_t own_rows = stations.size();
  if (!first_stations.empty()) {
    // Counts the listed stations that have a delay; the sort has put them in front. If none has
    // one, all stations go into the shared row.
    own_rows = static_cast<std::size_t>(std::count_if(
        stations.begin(), stations.end(), [&](const Collected& c) { return rank(c) < first_stations.size(); }));
    own_rows = std::min(own_rows, MAX_DELAY_ROWS - 1);
  } else if (stations.size() > MAX_DELAY_ROWS) {
    // One row is kept free for the shared one: 20 stations give 15 rows and a row for the other 5,
    // while 16 stations still get a row each.
    own_rows = MAX_DELAY_ROWS - 1;
  }

  DelayHistogram histogram;
  histogram.y0 = place.y0;
  histogram.x0 = place.x0;
  std::vector<std::string> words;
  const std::string title(t.histogram_title);
  for (std::size_t at = 0; at <= title.size();) {
    const std::size_t blank = std::min(title.find(' ', at), title.size());
    words.push_back(title.substr(at, blank - at));
    at = blank + 1;
  }
  histogram.title = wrap_words(words, static_cast<std::size_t>((place.plot_x1 - place.x0) / GLYPH_WIDTH), " ");
  const std::string day(t.day_unit);
  // A bin includes its lower bound and excludes its upper one, so exactly 3600 s counts as 1–3 h.
  // The bounds must join without gaps and ascend, as the search in add_row compares upper bounds
  // alone. Labels are split after \x93 because a following digit would be read as part of the hex
  // escape.
  const std::tuple<double, std::optional<double>, std::string> bins[] = {
      {0, HOUR, "<1 h"},
      {HOUR, 3 * HOUR, "1\xe2\x80\x93" "3 h"},
      {3 * HOUR, 12 * HOUR, "3\xe2\x80\x93" "12 h"},
      {12 * HOUR, DAY, "12\xe2\x80\x93" "24 h"},
      {DAY, 3 * DAY, "1\xe2\x80\x93" "3" + day},
      {3 * DAY, 10 * DAY, "3\xe2\x80\x93" "10" + day},
      {10 * DAY, 100 * DAY, "10\xe2\x80\x93" "100" + day},
      {100 * DAY, std::nullopt, ">100" + day},
  };
  // Columns are equally wide whatever time they span; a plot of 800 gives 100 to each of the
  // eight.
  const double column = (place.plot_x1 - place.plot_x0) / static_cast<double>(std::size(bins));
  for (std::size_t b = 0; b < std::size(bins); ++b) {
    const auto& [lower, upper, label] = bins[b];
    const double x0 = place.plot_x0 + column * static_cast<double>(b);
    histogram.bins.push_back({lower, upper, label, x0, x0 + column});
  }
  histogram.header_y = place.y0 + TITLE_LINE * static_cast<double>(histogram.title.size()) + HEADER_HEIGHT - 5;

  // Takes the delays by value since it sorts them, and needs at least one: the median of an empty
  // list would read out of range. Every collected station has one.
  const auto add_row = [&](std::string station, bool others, std::vector<double> delays) {
    DelayRow row;
    row.station = std::move(station);
    row.others = others;
    row.delays = delays.size();
    std::sort(delays.begin(), delays.end());
    const std::size_t middle = delays.size() / 2;
    // An even count takes the mean of the middle two: 60, 120, 600 and 1200 s give 360 s.
    row.median_seconds = delays.size() % 2 == 1 ? delays[middle] : (delays[middle - 1] + delays[middle]) / 2;
    row.detail = plural(delays.size(), t.observations) + ", " + std::string(t.median) +
                 delay_text(row.median_seconds, language);
    row.counts.assign(histogram.bins.size(), 0);
    for (double delay : delays) {
      // Moves on while the delay reaches the bin's upper bound: 5400 s passes 3600 and stops below
      // 10800, in the second bin. The last bin has no upper bound, and the loop ends there before
      // reading it.
      std::size_t b = 0;
      while (b + 1 < histogram.bins.size() && delay >= *histogram.bins[b].upper_seconds) ++b;
      ++row.counts[b];
    }
    histogram.rows.push_back(std::move(row));
  };
  for (std::size_t s = 0; s < own_rows; ++s) add_row(stations[s].station, false, stations[s].delays);
  if (own_rows < stations.size()) {
    // The delays are pooled, so the shared median is that of all these observations and not of the
    // stations' medians.
    std::vector<double> delays;
    for (std::size_t s = own_rows; s < stations.size(); ++s) {
      delays.insert(delays.end(), stations[s].delays.begin(), stations[s].delays.end());
    }
    add_row(plural(stations.size() - own_rows, t.more_stations), true, std::move(delays));
  }

  double y = place.y0 + TITLE_LINE * static_cast<double>(histogram.title.size()) + HEADER_HEIGHT;
  for (DelayRow& row : histogram.rows) {
    row.y0 = y;
    row.y1 = y + ROW_HEIGHT;
    // At least 1, since a row has at least one delay and each delay falls into a bin; the division
    // below relies on it.
    const std::size_t largest = *std::max_element(row.counts.begin(), row.counts.end());
    for (std::size_t b = 0; b < row.counts.size(); ++b) {
      if (row.counts[b] == 0) continue;
      // Heights compare within a row, not between rows. With counts of 10 and 1 the bars are 14
      // and 2 high, as the 1.4 of the smaller is raised to stay visible.
      const double height =
          std::max(2.0, BAR_ROOM * static_cast<double>(row.counts[b]) / static_cast<double>(largest));
      // Bars stand 2 above the row's lower edge, which leaves 2 free over the tallest one in a row
      // of 18.
      row.bars.push_back({b, row.counts[b], histogram.bins[b].x0 + BAR_GAP, row.y1 - 2 - height,
                          histogram.bins[b].x1 - BAR_GAP, row.y1 - 2});
    }
    y += ROW_HEIGHT;
  }
  histogram.y1 = y + BOTTOM;
  return histogram;
}

}  // namespace vemora::timeline
