// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_texts.h"

#include "engine/discovery/station_summary.h"

namespace vemora::timeline {
namespace {

// Holds the timeline's wording as two constant tables with the same fields, one per language, and
// turns counts and delays into words. timeline_texts picks the table for a language, plural puts a
// count before the matching word form, and delay_text rewrites the output of format_delay with the
// table's decimal point and units. Many entries are sentence fragments that carry their own
// leading or trailing space, such as "then " or ", observed ", so trimming one would run words
// together in the drawing. A new text needs an entry in both tables: a string field left out of
// one becomes an empty view without a compile error.
constexpr TimelineTexts ENGLISH = {
    .document_title = "Discovery timeline",
    .legend_observation = "observation",
    .legend_delay = "delay to submission",
    .legend_night = "station-local night",
    .legend_ready = "2N-ready",
    .legend_winner = "winner",
    .legend_close_loser = "loser < 1 h",
    .legend_late = "late",
    .legend_no_match = "no WAMO match",
    .winner = "winner",
    .observed = "observed",
    .submitted = "submitted",
    .in = "in",
    .no_winner = "no discovery winner",
    .ready_heading = "2N-ready:",
    .then = "then ",
    .no_ready = "no opposition has observations on two nights",
    .why = "Why:",
    .why_in = "",
    .why_ready = "had observations of two nights submitted first;",
    .why_within = "within it",
    .why_first = "submitted first.",
    .opposition = "Opposition #",
    .opposition_unknown = "opposition unknown",
    .apart = "Apart",
    .rows_without_match = {"row without WAMO match", "rows without WAMO match"},
    .rows_without_submission = {"row without submission", "rows without submission"},
    .rows = {"row", "rows"},
    .nights = {"night", "nights"},
    .ready = "2N-ready",
    .night = "night ",
    .not_ready = "not 2N-ready",
    .discovery_opposition = "discovery opposition",
    .late = " late",
    .untimed = {"row has", "rows have"},
    .untimed_rest = " no observation time and no place on the axis",
    .winner_label = "Winner",
    .row = "Row ",
    .observed_at = ", observed ",
    .submitted_at = ", submitted ",
    .night_at = ", night ",
    .kind_winner = " (winner)",
    .kind_late = " (late)",
    .kind_close_loser = " (close loser)",
    .kind_invalid_code = " (invalid WAMO code)",
    .kind_no_match = " (no WAMO match)",
    .kind_no_submission = " (no submission time)",
    .window_title = "Decisive window of ",
    .window_from = ": ",
    .window_to = " to ",
    .window_explained = " UTC, from the first competing observation to 2N-ready",
    .window_winner = "winner",
    .window_ready = "2N-ready",
    .observations = {"obs.", "obs."},
    .window_first = " submitted first ",
    .window_via = " via ",
    .window_later = "submitted later",
    .more_window_stations = {"more station observed in the window", "more stations observed in the window"},
    .histogram_title = "Submission delay per station (observation to submission)",
    .median = "median ",
    .more_stations = {"more station", "more stations"},
    .day_unit = " d",
    .year_unit = " y",
    .decimal_point = '.',
};

// Non-ASCII letters are written as UTF-8 bytes in hex escapes. Where the next letter is itself a
// hex digit, the literal is split, as in "N\xc3\xa4" "chte": unsplit, the escape would swallow the
// c and no longer fit in a char. The fragments follow German word order, so why_in is filled here
// though empty in English, and why_within holds the verb that why_first completes: "darin reichte
// F51 zuerst ein."
constexpr TimelineTexts GERMAN = {
    .document_title = "Entdeckungs-Zeitleiste",
    .legend_observation = "Beobachtung",
    .legend_delay = "Verz\xc3\xb6gerung bis Einreichung",
    .legend_night = "stationslokale Nacht",
    .legend_ready = "2N-fertig",
    .legend_winner = "Gewinner",
    .legend_close_loser = "Verlierer < 1 h",
    .legend_late = "zu sp\xc3\xa4t",
    .legend_no_match = "kein WAMO-Treffer",
    .winner = "Gewinner",
    .observed = "beobachtet",
    .submitted = "eingereicht",
    .in = "in",
    .no_winner = "kein Entdeckungsgewinner",
    .ready_heading = "2N-fertig:",
    .then = "dann ",
    .no_ready = "keine Opposition hat Beobachtungen aus zwei N\xc3\xa4" "chten",
    .why = "Warum:",
    .why_in = "In",
    .why_ready = "lagen zuerst Beobachtungen aus zwei N\xc3\xa4" "chten vor;",
    .why_within = "darin reichte",
    .why_first = "zuerst ein.",
    .opposition = "Opposition #",
    .opposition_unknown = "Opposition unbekannt",
    .apart = "Abseits",
    .rows_without_match = {"Zeile ohne WAMO-Treffer", "Zeilen ohne WAMO-Treffer"},
    .rows_without_submission = {"Zeile ohne Einreichung", "Zeilen ohne Einreichung"},
    .rows = {"Zeile", "Zeilen"},
    .nights = {"Nacht", "N\xc3\xa4" "chte"},
    .ready = "2N-fertig",
    .night = "Nacht ",
    .not_ready = "nicht 2N-fertig",
    .discovery_opposition = "Entdeckungsopposition",
    .late = " zu sp\xc3\xa4t",
    .untimed = {"Zeile hat", "Zeilen haben"},
    .untimed_rest = " keine Beobachtungszeit und keinen Platz auf der Achse",
    .winner_label = "Gewinner",
    .row = "Zeile ",
    .observed_at = ", beobachtet ",
    .submitted_at = ", eingereicht ",
    .night_at = ", Nacht ",
    .kind_winner = " (Gewinner)",
    .kind_late = " (zu sp\xc3\xa4t)",
    .kind_close_loser = " (knapper Verlierer)",
    .kind_invalid_code = " (ung\xc3\xbcltiger WAMO-Code)",
    .kind_no_match = " (kein WAMO-Treffer)",
    .kind_no_submission = " (keine Einreichungszeit)",
    .window_title = "Entscheidendes Zeitfenster der ",
    .window_from = ": ",
    .window_to = " bis ",
    .window_explained = " UTC, von der ersten konkurrierenden Beobachtung bis 2N-fertig",
    .window_winner = "Gewinner",
    .window_ready = "2N-fertig",
    .observations = {"Beob.", "Beob."},
    .window_first = " reichte zuerst ein ",
    .window_via = " durch ",
    .window_later = "sp\xc3\xa4ter eingereicht",
    .more_window_stations = {"weitere Station im Zeitfenster beobachtet", "weitere Stationen im Zeitfenster beobachtet"},
    .histogram_title = "Einreichungsverz\xc3\xb6gerung je Station (Beobachtung bis Einreichung)",
    .median = "Median ",
    .more_stations = {"weitere Station", "weitere Stationen"},
    .day_unit = " T",
    .year_unit = " J",
    .decimal_point = ',',
};

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it and its
// views. Any value other than german gets English, which a further language would also get until
// it has a case here.
const TimelineTexts& timeline_texts(Language language) { return language == Language::german ? GERMAN : ENGLISH; }

// Only exactly 1 takes the singular, so 0 gives "0 rows" and 1 gives "1 row". The joining space is
// added here, so the word forms must not start with one.
std::string plural(std::size_t n, const Plural& words) {
  return std::to_string(n) + " " + std::string(n == 1 ? words.one : words.many);
}

// Works on the finished English text, so rounding and choice of unit stay with format_delay and
// both languages show the same figure. For German, "5.6 d" becomes "5,6 d" and then "5,6 T", while
// "12 min" matches neither suffix and passes unchanged.
std::string delay_text(std::optional<double> seconds, Language language) {
  std::string text = format_delay(seconds);
  if (language == Language::english) return text;
  const TimelineTexts& t = timeline_texts(language);
  for (char& c : text) {
    if (c == '.') c = t.decimal_point;
  }
  // The suffixes must match the endings format_delay writes, space included; otherwise the English
  // unit stays in the German text. At most one pair applies, since a text now ending in " T"
  // cannot match " y".
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{" d", t.day_unit}, {" y", t.year_unit}}) {
    // The strict size comparison demands something before the unit, so a bare suffix is left
    // alone.
    if (text.size() > from.size() && text.ends_with(from)) text.replace(text.size() - from.size(), from.size(), to);
  }
  return text;
}

}  // namespace vemora::timeline
