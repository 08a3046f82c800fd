// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the result table: its cells, tooltips, filters and footer.
constexpr MessageText TEXTS[] = {
    {"footer_data_source", "Data source: {source}", "Datenquelle: {source}"},
    {"footer_colors",
     "Colors: same opposition = same color; gray = unknown; orange = winner; blue = current line",
     "Farben: gleiche Opposition = gleiche Farbe; grau = unbekannt; orange = Winner; blau = aktuelle Zeile"},
    {"one_column_stays", "At least one column must stay visible.", "Mindestens eine Spalte muss sichtbar bleiben."},
};

}  // namespace

MessageTable table_messages() { return {"table", TEXTS}; }

}  // namespace vemora::inspector
