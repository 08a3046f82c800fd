// SPDX-License-Identifier: BSD-3-Clause
#include "engine/discovery/station_summary_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>

#include "engine/formats/obs80.h"

namespace vemora {
namespace {

// Lays out station summaries as lines of text with aligned columns. Each object is split into its
// oppositions, and each opposition adds a heading with a table, or a one-line tally, to a list of
// pending lines. Columns are measured and rendered only in finish(), once the objects are in, so
// their tables share one set of widths. Pending lines point at the caller's summary rows, which
// must stay alive and in place until then.
constexpr std::size_t COLUMNS = 7;
// The titles, the alignment flags and the values in cells_of correspond by position, so a column
// must be added or moved in all three.
constexpr std::array<const char*, COLUMNS> HEADER = {
    "station", "obs", "first observation", "first submission", "nights before 2N-ready", "median delay", "result"};
// Counts read better right-aligned.
constexpr std::array<bool, COLUMNS> RIGHT = {false, true, false, false, true, false, false};

using Cells = std::array<std::string, COLUMNS>;

std::string opposition_title(std::optional<int> number) {
  return number ? "Opposition #" + std::to_string(*number) : std::string("opposition unknown");
}

std::string time_text(const std::optional<UtcTime>& time) { return time ? _format_time_iso(time) : std::string("-"); }

// UTF-8 characters, which is what a terminal lines up.
std::size_t width_of(const std::string& text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte "é" has width
  // 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

Cells cells_of(const StationSummaryRow& row) {
  return {row.station,
          std::to_string(row.observations),
          time_text(row.first_observation),
          time_text(row.first_submission),
          row.nights_before_ready ? std::to_string(*row.nights_before_ready) : std::string("-"),
          format_delay(row.median_delay_seconds),
          station_standing_text(row)};
}

std::string standing_word(StationStanding standing) {
  switch (standing) {
    case StationStanding::won: return "won";
    case StationStanding::lost: return "lost";
    case StationStanding::competed: return "competed";
    case StationStanding::out: return "out";
  }
  return "";
}

// "33 lost" or "5 lost, 1 out", in the order won, lost, competed, out.
std::string tally(const std::vector<const StationSummaryRow*>& rows) {
  // The map iterates in enum order, which fixes the order of the text, and a standing without rows
  // has no entry, so no "0 won" appears.
  std::map<StationStanding, std::size_t> counts;
  for (const auto* row : rows) ++counts[row->standing];
  std::string text;
  for (const auto& [standing, n] : counts) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + standing_word(standing);
  }
  return text;
}

std::string stations_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " station" : " stations"); }

// A heading, a table or a one-line tally, before the columns are measured.
struct Line {
  std::string text;     // a heading or a tally
  bool header = false;  // the column titles
  // Not owned. Null for titles, headings and tallies; finish() takes a line with neither a row nor
  // the header flag as plain text.
  const StationSummaryRow* row = nullptr;
};

class TableBuilder {
 public:
  explicit TableBuilder(StationTableScope scope) : scope_(scope) {}

  void add_object(const ObjectStationSummary& object) {
    std::vector<std::vector<const StationSummaryRow*>> oppositions;
    for (const auto& row : object.stations) {
      // Only neighbours are compared, so the stations must come sorted by opposition; otherwise
      // one opposition would get several headings. Taking front() is valid because each new group
      // receives its first row right away.
      if (oppositions.empty() || oppositions.back().front()->opposition_no != row.opposition_no) oppositions.emplace_back();
      oppositions.back().push_back(&row);
    }
    for (const auto& group : oppositions) add_opposition(object, group);
  }

  std::vector<std::string> finish() const {
    std::array<std::size_t, COLUMNS> widths{};
    for (std::size_t c = 0; c < COLUMNS; ++c) widths[c] = width_of(HEADER[c]);
    for (const Line& line : lines_) {
      // Headings and tallies are printed as they are and must not widen the columns.
      if (!line.row) continue;
      const Cells cells = cells_of(*line.row);
      for (std::size_t c = 0; c < COLUMNS; ++c) widths[c] = std::max(widths[c], width_of(cells[c]));
    }
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const Line& line : lines_) {
      if (!line.header && !line.row) {
        out.push_back(line.text);
        continue;
      }
      Cells cells;
      if (line.header) {
        for (std::size_t c = 0; c < COLUMNS; ++c) cells[c] = HEADER[c];
      } else {
        cells = cells_of(*line.row);
      }
      std::string text = "  ";
      for (std::size_t c = 0; c < COLUMNS; ++c) {
        // The widths were measured over these same cells, so the unsigned subtraction cannot wrap.
        // Any text added to a cell has to go through the measuring pass too.
        const std::string pad(widths[c] - width_of(cells[c]), ' ');
        if (c > 0) text += "  ";
        // The last column is not padded: no blanks at the end of a line.
        if (RIGHT[c]) text += pad + cells[c];
        else text += c + 1 < COLUMNS ? cells[c] + pad : cells[c];
      }
      out.push_back(std::move(text));
    }
    return out;
  }

 private:
  void add_opposition(const ObjectStationSummary& object, const std::vector<const StationSummaryRow*>& group) {
    const std::optional<int> number = group.front()->opposition_no;
    std::string heading = object.designation + ", " + opposition_title(number);
    const bool decisive = object.window && object.window->opposition_no == number;
    if (decisive) {
      heading += ": discovery opposition, winner " + object.winner_station + ", 2N-ready " +
                 _format_time_iso(object.window->end);
      if (!object.ready_station.empty()) heading += " via " + object.ready_station;
    } else if (!object.window) {
      heading += ": no winner";
    }
    // Without a winner there is no window to shorten the table by, so every station is listed
    // whatever the scope.
    if (scope_ == StationTableScope::every_station || !object.window) {
      lines_.push_back({heading});
      add_table(group);
      return;
    }
    if (!decisive) {
      // An opposition other than the winner's shrinks to one line such as "Opposition #2: 6
      // stations: 5 lost, 1 out" after the designation.
      lines_.push_back({heading + ": " + stations_text(group.size()) + ": " + tally(group)});
      return;
    }
    std::vector<const StationSummaryRow*> shown;
    std::vector<const StationSummaryRow*> rest;
    bool all_later = true;
    for (const auto* row : group) {
      if (row->contender) {
        shown.push_back(row);
        continue;
      }
      rest.push_back(row);
      // A single station that observed by the window's end, or has no observation time, switches
      // the wording for the whole remainder.
      all_later = all_later && row->first_observation && *row->first_observation > object.window->end;
    }
    lines_.push_back({heading});
    add_table(shown);
    if (!rest.empty()) {
      lines_.push_back({"  + " + std::to_string(rest.size()) + " more " + (rest.size() == 1 ? "station" : "stations") +
                        (all_later ? " observed only after 2N-ready: " : " observed outside the decisive window: ") +
                        tally(rest)});
    }
  }

  void add_table(const std::vector<const StationSummaryRow*>& rows) {
    // Avoids column titles with nothing below them, as when the decisive opposition has no
    // contender to show.
    if (rows.empty()) return;
    lines_.push_back({{}, true, nullptr});
    for (const auto* row : rows) lines_.push_back({{}, false, row});
  }

  StationTableScope scope_;
  std::vector<Line> lines_;
};

}  // namespace

std::vector<std::string> station_summary_lines(const std::vector<ObjectStationSummary>& summary,
                                               StationTableScope scope) {
  TableBuilder builder(scope);
  for (const auto& object : summary) builder.add_object(object);
  // An empty summary gives no lines at all, not even the column titles.
  return builder.finish();
}

}  // namespace vemora
