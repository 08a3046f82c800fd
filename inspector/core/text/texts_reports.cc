// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the report windows and files.
constexpr TableText TEXTS[] = {
    {"no_terminal", "No terminal program found: {program}", "Kein Terminalprogramm gefunden: {program}"},
    {"not_written", "Report not written: {error}", "Bericht nicht geschrieben: {error}"},
    {"no_input_rows_title", "No input", "Keine Daten"},
    {"no_input_rows_text", "No input rows available.", "Keine Eingabezeilen vorhanden."},
    {"no_duplicates_title", "Duplicates", "Dubletten"},
    {"no_duplicates_text", "No duplicate input rows found.", "Keine doppelten Eingabezeilen gefunden."},
    {"duplicates_removed_title", "Duplicates removed", "Dubletten entfernt"},
    {"duplicates_removed_text",
     "Removed {n} duplicate input rows. The upper/first row was kept.",
     "{n} doppelte Eingabezeilen entfernt. Die jeweils obere/erste Zeile blieb stehen."},
    {"duplicate_report_menu_title", "Show duplicate report", "Dublettenbericht anzeigen"},
    {"no_duplicate_report",
     "No duplicate report exists yet.\n\nThe report is created when duplicates are hidden and will be "
      "stored here:\n{path}",
     "Noch kein Dublettenbericht vorhanden.\n\nDer Bericht wird beim Ausblenden von Dubletten erzeugt und "
      "liegt dann hier:\n{path}"},
    {"duplicate_report_title", "Hidden duplicate rows", "Ausgeblendete Dubletten"},
    {"duplicate_report_explanation",
     "Duplicates are matched by observation time, coordinates, magnitude/band, and station code. Internal "
      "MPC identifiers after the magnitude band and before the station are ignored.",
     "Dubletten werden nach Beobachtungszeit, Koordinaten, Helligkeit/Band und Stationscode erkannt. "
      "Interne MPC-Kennungen nach dem Magnitude-Band und vor der Station werden dabei ignoriert."},
    {"duplicate_existing", "vorhanden", "vorhanden"},
    {"duplicate_hidden", "ausgeblendet", "ausgeblendet"},
    {"legend_intro",
     "Same color = same opposition. Only oppositions from the current table are shown. Gray = unknown. "
      "Orange = winner. Blue = current cursor line.",
     "Gleiche Farbe = gleiche Opposition. Angezeigt werden nur Oppositionen aus der aktuellen Tabelle. "
      "Grau = unbekannt. Orange = Winner. Blau = aktuelle Cursorzeile."},
    {"legend_object", "Object {object}", "Objekt {object}"},
    {"legend_unknown", "unknown", "unbekannt"},
    {"legend_winner_blink", "winner blink", "Winner-Blinken"},
    {"legend_current_line", "current line", "aktuelle Zeile"},
    {"all_files", "All files", "Alle Dateien"},
    {"audit_txt_dialog", "Discovery audit TXT", "Discovery-Audit TXT"},
    {"audit_csv_dialog", "Discovery audit CSV", "Discovery-Audit CSV"},
    {"review_report_dialog", "Save review report", "Prüfbericht speichern"},
    {"audit_window_title", "Discovery audit", "Discovery-Audit"},
    {"legend_window_title", "Opposition color legend", "Oppositions-Farblegende"},
    {"reports_folder_title", "Open reports folder", "Reports-Ordner öffnen"},
    {"ades_report_title", "ADES conversion report", "ADES-Konvertierungsbericht"},
    {"ades_report_head",
     "File: {path}\nConverted rows: {n}\n\nNotes:",
     "Datei: {path}\nUmgewandelte Zeilen: {n}\n\nHinweise:"},
    {"ades_report_no_notes", "\nNo notes.", "\nKeine Hinweise."},
    {"rule_two_nights", "2 nights", "2-Nächte"},
    {"rule_ten_years", "10 years", "10-Jahre"},
    {"rule_comet", "comet", "Komet"},
    {"two_station_note", "2N by two stations in the same night", "2N durch zwei Stationen in derselben Nacht"},
    {"discovery_summary", "Discovery summary:", "Discovery-Zusammenfassung:"},
    {"audit_empty", "No evaluation available yet.", "Noch keine Auswertung vorhanden."},
    {"audit_contrast",
     "Audit contrast: winner: {station} | 2N ready: {ready} | mode: count two different stations = {mode}",
     "Audit-Kontrast: Winner: {station} | 2N-fertig: {ready} | Modus: zwei verschiedene Stationen zählen "
      "= {mode}"},
    {"row_audit", "Row audit:", "Zeilen-Audit:"},
    {"review_report_title", "WAMO review report", "WAMO Prüfbericht"},
    {"review_table", "Table:", "Tabelle:"},
    {"problem_case_list_missing",
     "Problem-case list not found:\n\n{path}",
     "Problemfallliste nicht gefunden:\n\n{path}"},
    {"no_ades_report",
     "No ADES conversion report exists yet.\n\nThe report is created when an ADES file is converted to "
      "obs80 while loading.",
     "Noch kein ADES-Konvertierungsbericht vorhanden.\n\nDer Bericht wird erzeugt, wenn eine ADES-Datei "
      "beim Laden nach obs80 umgewandelt wurde."},
};

}  // namespace

// Pairs the rows above with the section name "reports", under which ui_text is asked for a key
// such as "not_written". A row holds the key, the English text and the German text, and its
// placeholders have the same names in both languages, so one set of values fills either. The text
// ades_report_no_notes starts with a line break because ades_report_head ends right after
// "Notes:". Some wordings also stand as labels in ui_texts.cc, for example "Show duplicate report"
// and "Opposition color legend", so a new wording has to go into both places to keep them alike.
MessageTable reports_messages() { return {"reports", TEXTS}; }

}  // namespace vemora::inspector
