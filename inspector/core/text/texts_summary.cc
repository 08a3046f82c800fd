// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the station summary window: its entry, its columns, the
// object lines above them and what a station's result says.
constexpr TableText TEXTS[] = {
    {"station_summary", "Station summary", "Stationsübersicht"},
    {"column_object", "Object", "Objekt"},
    {"column_opposition", "Opposition", "Opposition"},
    {"column_station", "Station", "Station"},
    {"column_observations", "Obs.", "Beob."},
    {"column_first_observation", "First observation", "Erste Beobachtung"},
    {"column_first_submission", "First submission", "Erste Einsendung"},
    {"column_nights_before_ready", "Nights before 2N-ready", "Nächte vor 2N-fertig"},
    {"column_median_delay", "Median delay", "Median-Verzug"},
    {"column_result", "Result", "Ergebnis"},
    {"opposition", "Opposition #{n}", "Opposition #{n}"},
    {"opposition_unknown", "opposition unknown", "Opposition unbekannt"},
    {"headline_winner", "{object}, {opposition}: discovery opposition, winner {winner}, 2N-ready {ready}",
     "{object}, {opposition}: Entdeckungsopposition, Gewinner {winner}, 2N-fertig {ready}"},
    {"headline_via", " via {station}", " durch {station}"},
    {"headline_no_winner", "{object}: no winner", "{object}: kein Gewinner"},
    {"no_stations", "No run yet: the summary fills when a run has rows.",
     "Noch kein Lauf: die Übersicht füllt sich, sobald ein Lauf Zeilen hat."},
    {"result_won", "won", "gewonnen"},
    {"result_lost", "lost", "verloren"},
    {"result_lost_by", "lost by {distance}", "verloren um {distance}"},
    {"result_competed", "competed, no winner", "konkurriert, kein Gewinner"},
    {"result_out", "out", "ausgeschieden"},
    {"result_satellite", " (satellite)", " (Satellit)"},
    {"out_no_match", "no WAMO match", "kein WAMO-Treffer"},
    {"out_malformed", "malformed", "fehlerhaft"},
    {"out_wamo_error", "WAMO error", "WAMO-Fehler"},
    {"out_x_year", "X year", "X-Jahr"},
    {"out_wrong_code", "wrong WAMO code", "falscher WAMO-Code"},
    {"out_no_time", "no time", "keine Zeit"},
    {"out_late", "late", "zu spät"},
    {"out_elongation", "elongation", "Elongation"},
};

}  // namespace

// Pairs the rows above with the section name "summary". Some texts are parts of a longer line:
// headline_via and result_satellite begin with a space so that they can follow another text
// directly. The {opposition} in headline_winner stands for a whole phrase, such as "Opposition #2"
// made from the text opposition with n = 2. That phrase has to be filled first, because fill_text
// does not look for placeholders inside a value it has inserted and would leave {n} standing.
MessageTable summary_messages() { return {"summary", TEXTS}; }

}  // namespace vemora::inspector
