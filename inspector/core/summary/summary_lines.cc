// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/summary/summary_lines.h"

#include <algorithm>

#include "engine/formats/obs80.h"
#include "inspector/core/summary/summary_texts.h"
#include "inspector/core/table/table_rows.h"
#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

// Flattens the engine's summary into table lines, matches those lines against the object filter
// and words the headline of an object. summary_view() moves each station into its own line, which
// points back to its object by index, and collects the object keys of the station's rows. The keys
// are sorted and made unique here because passes_object_filter() finds them by binary search.
void sort_unique(std::vector<std::string>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

StationSummaryView summary_view(std::vector<ObjectStationSummary> summary, const std::vector<WamoMatchRow>& rows) {
  StationSummaryView view;
  for (std::size_t o = 0; o < summary.size(); ++o) {
    ObjectStationSummary& object = summary[o];
    const std::size_t first = view.lines.size();
    std::vector<std::string> object_keys;
    for (StationSummaryRow& station : object.stations) {
      SummaryLine line;
      line.object = o;
      // Without a window there is no winning opposition, so the object's lines all stay false.
      line.winner_opposition = object.window && object.window->opposition_no == station.opposition_no;
      for (std::size_t i : station.rows) {
        // An index beyond `rows` is skipped and adds no key.
        if (i < rows.size()) line.object_keys.push_back(_table_object_key(rows[i]));
      }
      sort_unique(line.object_keys);
      object_keys.insert(object_keys.end(), line.object_keys.begin(), line.object_keys.end());
      // Has to follow the reads of `station` above, as the move empties it.
      line.station = std::move(station);
      view.lines.push_back(std::move(line));
    }
    object.stations.clear();
    sort_unique(object_keys);
    // X-year lines never became rows: they go with their object.
    for (std::size_t l = first; l < view.lines.size(); ++l) {
      // If one station has key K and another has no rows, the second gets K too and both stay
      // under filter K. With no keys in the whole object, its lines show only while the filter is
      // empty.
      if (view.lines[l].object_keys.empty()) view.lines[l].object_keys = object_keys;
    }
    view.objects.push_back(std::move(object));
  }
  return view;
}

bool passes_object_filter(const SummaryLine& line, std::string_view object_key) {
  if (object_key.empty()) return true;
  return std::binary_search(line.object_keys.begin(), line.object_keys.end(), object_key);
}

std::string object_headline(const ObjectStationSummary& object, std::string_view lang) {
  if (!object.window) return ui_text(lang, "summary", "headline_no_winner", {{"object", object.designation}});
  std::string text = ui_text(lang, "summary", "headline_winner",
                             {{"object", object.designation},
                              {"opposition", summary_opposition_title(object.window->opposition_no, lang)},
                              {"winner", object.winner_station},
                              {"ready", _format_time_iso(object.window->end)}});
  // The "via" part is added only when a ready station is known.
  if (!object.ready_station.empty()) text += ui_text(lang, "summary", "headline_via", {{"station", object.ready_station}});
  return text;
}

}  // namespace vemora::inspector
