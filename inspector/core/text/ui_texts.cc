// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/ui_texts.h"

#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

using Section = std::map<std::string, std::string>;

// Builds the English record from scratch at each call; UI_TEXTS calls it once and keeps the
// result. The section names and keys have to be the same as in german(), because a lookup stays
// within one language: a key added only here would show English users a text and German users the
// fallback or the bare key.
TextRecord english() {
  TextRecord r;
  // The title is a field of the record and not part of a section, so record_text, and with it
  // ui_text and lookup_ui_text, cannot reach it by section and key. It has to be read from the
  // record itself.
  r.app_title = "Vemora";
  // A key that is listed twice in such a list still compiles, but the map keeps one entry for it
  // and the other text is lost. The label language_toggle names the language the user would switch
  // to, so the English record says "Deutsch" and the German one "English". Some labels are quoted
  // word for word in tooltips and messages, so search for the old wording before changing one.
  r.sections["labels"] = Section{
      {"menu_file", "File"},
      {"menu_view", "Window"},
      {"menu_settings", "Settings"},
      {"number", "Number, designation, comet, MPEC"},
      {"number_download", "Download"},
      {"no_discovered_line", "No discovered object line loaded yet."},
      {"discovery_pending", "Unnumbered object - discovery circumstances pending"},
      {"help", "Help"},
      {"faq", "FAQ"},
      {"about", "About / version"},
      {"release_problem_cases", "Run release problem cases"},
      {"file", "File/URL:"},
      {"mpec_load_object_data", "Append MPC object data for MPEC"},
      {"mpec_clear_context", "Clear MPEC context"},
      {"mpec_info", "MPEC info"},
      {"file_browse", "Select"},
      {"file_load", "Load"},
      {"file_hint", "Or paste obs80 lines here:"},
      {"language_toggle", "Deutsch"},
      {"font_increase", "Increase font"},
      {"font_decrease", "Decrease font"},
      {"satellite_only", "Satellite filter: send uppercase S, skip lowercase s"},
      {"run", "Run WAMO"},
      {"original_output", "View WAMO Output"},
      {"exit", "Exit"},
      {"input_frame", "Input"},
      {"wamo_result_frame", "WAMO Result"},
      {"output_frame", "Output"},
      {"save_csv", "Save table as CSV"},
      {"discovery_yes", "yes"},
      {"discovery_no", "no"},
      {"window_input", "Input window"},
      {"window_result", "WAMO output window"},
      {"window_output", "Table window"},
      {"hide_all_windows", "Fit windows"},
      {"show_all_windows", "Show all windows"},
      {"arrange_windows_evenly", "Arrange windows evenly"},
      {"timeline_window", "Discovery timeline"},
      {"timeline_save_png", "Save as PNG"},
      {"timeline_save_svg", "Save as SVG"},
      {"sync_positions", "Set same position"},
      {"problem_rows_only", "Show problem rows only"},
      {"filter_all", "Filter: all rows"},
      {"filter_winners", "Filter: winners"},
      {"filter_late", "Filter: late submissions"},
      {"filter_comets", "Filter: comets"},
      {"filter_station_diff", "Filter: station code differences"},
      {"filter_close_losers", "Filter: close losers < 1h"},
      {"filter_appended", "Filter: appended rows"},
      {"filter_appended_late", "Filter: appended late rows"},
      {"filter_changed", "Filter: changed since last check"},
      {"color_legend", "Opposition color legend"},
      {"discovery_audit", "Discovery audit"},
      {"duplicate_report", "Show duplicate report"},
      {"remove_input_duplicates", "Remove duplicate input rows"},
      {"reports_folder", "Open reports folder"},
      {"review_report", "Save review report"},
      {"max_submission_delay", "Max. submission delay"},
      {"count_station_nights", "Count two different stations in one night as two nights"},
      {"mpec_enrich", "Load extra MPC/SBX data for MPECs"},
      {"cache_enabled", "Use WAMO cache"},
      {"cache_max_age", "WAMO cache freshness limit"},
      {"cache_info", "WAMO cache info"},
      {"cache_delete", "Delete WAMO cache file"},
      {"station_cache_refresh", "Refresh station cache"},
      {"station_cache_missing_longitude", "Show stations without longitude"},
      {"number_history_limit", "Number history length"},
      {"file_history_limit", "File history length"},
      {"input_progress_threshold", "Input progress window threshold"},
      {"duplicate_report_auto", "Offer duplicate report automatically"},
      {"ades_report", "ADES conversion report"},
  };
  // The keys here are the same as in the section "tooltips", one heading and one tooltip for each
  // column. A new column needs an entry in both sections and in both languages.
  r.sections["columns"] = Section{
      {"object_marker", ""},
      {"observation_utc", "Observation"},
      {"submission_utc", "Submission"},
      {"observation_night", "Night"},
      {"delta", "Delta"},
      {"mpec_diff", "MPEC diff"},
      {"source", "Source"},
      {"input_origin", "Input source"},
      {"object", "Object"},
      {"wamo_code", "WAMO"},
      {"ra", "RA"},
      {"dec", "DEC"},
      {"identified_as", "ID"},
      {"published_in_mps", "MPS"},
      {"station", "Station"},
      {"opposition_no", "Opposition"},
      {"elongation", "Elongation"},
      {"is_discovery", "Discovery"},
      {"discovery_margin", "Loser distance"},
      {"reason", "Reason"},
      {"status_category", "MPC status"},
      {"identifier", "Identifier"},
      {"identifier_kind", "Identifier kind"},
      {"obs_id", "obsID"},
      {"changed", "Changed"},
  };
  // The tooltip of "changed" spells out a menu path made of the labels menu_view and
  // filter_changed. The path is plain text and is not built from those labels, so renaming one of
  // them means editing this tooltip too, in English and in German.
  r.sections["tooltips"] = Section{
      {"object_marker",
       "Narrow object stripe for multi-object tables. Rows use the same object color; click the stripe to "
       "filter one object; choose All objects to reset."},
      {"observation_utc", "Observation time from obs80 input line, UTC."},
      {"submission_utc", "Submission time in WAMO response, UTC."},
      {"observation_night",
       "Station-local observation night. Ground-based stations use MPC longitude; non-ground-based stations "
       "use UTC date."},
      {"delta", "Elapsed time between observation and submission (hh:mm:ss)."},
      {"mpec_diff",
       "For MPEC input: elapsed time from WAMO submission time to the MPEC issue time (hh:mm:ss). A leading ! "
       "marks negative or unusually large values."},
      {"source", "Where this table row comes from in the WAMO analysis."},
      {"input_origin", "Readable source label for the original input line."},
      {"object",
       "Object designation assigned to this table row. Hidden by default; right-click the table header to show "
       "or hide it."},
      {"wamo_code", "WAMO code extracted by parser."},
      {"ra", "RA from obs80 (hh mm ss)."},
      {"dec", "DEC from obs80 (dd mm ss)."},
      {"identified_as", "Object identified by WAMO."},
      {"published_in_mps", "MPS publication id where object is published."},
      {"station", "Station from original obs80 columns 78-80."},
      {"opposition_no", "Consecutive opposition number assigned to this object from WAMO rows."},
      {"elongation", "Observation elongation in degrees."},
      {"is_discovery", "Yes/No by MPC rule: earliest timetag per opposition."},
      {"discovery_margin",
       "Time distance to the next decisive candidate; !!!/!!/! mark close losers; click to sort this column."},
      {"reason", "Reason text for MPC criterion."},
      {"status_category",
       "Where the observation stands at the MPC, read from WAMO's status: published, publication pending, in a "
       "processing queue (named), on the NEOCP/PCCP, in the ITF, unidentified, near-duplicate, rejected, deleted, "
       "not found, malformed or error."},
      {"identifier",
       "What WAMO was asked for this row: the obs80 line, an obsID, a trkSub with its station or a submission ID. A "
       "trkSub or a submission ID can give many rows."},
      {"identifier_kind", "The kind of what WAMO was asked for this row."},
      {"obs_id", "The MPC's observation ID of the record WAMO returned."},
      {"changed",
       "How the observation's MPC status moved since it was last checked: what it was, since when, and what it is "
       "now. Empty when nothing changed; Window -> Filter: changed since last check shows only these rows."},
  };
  // Keys such as run, file_browse and save_csv also exist in "labels" with a different text, which
  // is why these tooltips have a section of their own. The tooltip of input_text quotes the labels
  // menu_view and remove_input_duplicates and has to follow their wording.
  r.sections["widget_tooltips"] = Section{
      {"number_label", "Enter number, designation, comet designation, object name, or MPEC."},
      {"number_entry",
       "Type an MPC number, provisional designation, object name, MPEC identifier/URL, or anything else "
       "accepted by MPC search. Ambiguous input produces an error."},
      {"number_download",
       "Download MPC/MPEC observations in obs80 format for the entered MPC search value or MPEC and start WAMO "
       "automatically."},
      {"file_label", "Path to a local file that already contains obs80 lines."},
      {"file_entry", "Enter or paste a full file path with obs80 data."},
      {"file_browse", "Choose a local text file with obs80 lines."},
      {"file_load",
       "Load the selected file into the input text area. If an MPEC is active, WAMO asks whether to append the "
       "file to the MPEC data or start fresh."},
      {"language_toggle", "Switch between German and English UI text."},
      {"font_increase", "Increase all UI fonts by one point."},
      {"font_decrease", "Decrease all UI fonts by one point."},
      {"run", "Run the WAMO workflow for all currently entered obs80 lines."},
      {"original_output", "Open the original WAMO response text in a separate window, before parser cleanup."},
      {"help", "Open the application help with workflow and window usage details."},
      {"exit", "Close the application and save current layout."},
      {"mpec_status",
       "Permanent MPEC status line: detected object, issue time, and extra MPC/SBX information if available."},
      {"input_hint", "Explain whether input is loaded manually or from the file above."},
      {"input_frame", "Input area for raw obs80 lines and file loading."},
      {"input_text",
       "Edit or paste one or more obs80 lines here. To delete rows, select them in this text area and press "
       "Delete; Window -> Remove duplicate input rows removes later duplicates."},
      {"wamo_result_frame", "Text output produced by WAMO from the current input."},
      {"result_text", "WAMO output lines in the same textual format used by the CLI."},
      {"output_frame", "Shows WAMO row output and table status."},
      {"save_csv", "Save current table rows to a CSV file."},
      {"discovered_line", "Object discovery line detected from MPC search page."},
  };
  // The placeholders here are {identifier}, {path}, {reason} and {kind}. The text save_ok_text has
  // none and ends with a space, so the path is meant to be appended to it, unlike saved_text in
  // the section "run", which takes the path as {path}.
  r.sections["dialogs"] = Section{
      {"no_file_title", "File missing"},
      {"no_file_text", "Please select a file first."},
      {"no_data_title", "No input"},
      {"no_data_text", "Please enter at least one obs80 line."},
      {"io_error_title", "Input error"},
      {"wamo_error_title", "WAMO error"},
      {"unknown_object_title", "Unknown object"},
      {"unknown_object_text", "MPC reported unknown object: {identifier}"},
      {"no_data_save_title", "Nothing to save"},
      {"no_data_save_text", "No result available to save."},
      {"save_ok_title", "Saved"},
      {"save_ok_text", "File saved: "},
      {"save_error_title", "Save error"},
      {"help_title", "Vemora Help"},
      {"faq_title", "Vemora FAQ"},
      {"help_tooltip", "Comprehensive Help"},
      {"cache_info_title", "WAMO cache"},
      {"cache_delete_title", "Delete WAMO cache"},
      {"cache_delete_confirm", "Delete this WAMO cache file?\n\n{path}"},
      {"cache_delete_blocked", "This cache path is blocked and will not be touched:\n\n{reason}"},
      {"cache_delete_missing", "No WAMO cache file exists at:\n\n{path}"},
      {"cache_delete_done", "Deleted WAMO cache file:\n\n{path}"},
      {"history_limit_title", "History length"},
      {"history_limit_prompt", "Maximum entries for {kind} history (0 = unlimited):"},
      {"wamo_warning_title", "WAMO notice"},
  };
  return r;
}

// Builds the German record with the same sections and keys as english(). A key missing here is not
// replaced by the English text: lookup_ui_text goes on to the message tables and then to the
// caller's fallback, and ui_text ends with the key itself. The umlauts must reach the program as
// UTF-8 bytes, because lookup_ui_text decodes the stored texts as UTF-8.
TextRecord german() {
  TextRecord r;
  r.app_title = "Vemora";
  // Keep these keys in step with the labels of english(); nothing compares the two lists at
  // compile time or at start. The order of the rows has no effect, since the map sorts by key, but
  // the same order in both functions makes a missing row easy to spot.
  r.sections["labels"] = Section{
      {"menu_file", "Datei"},
      {"menu_view", "Fenster"},
      {"menu_settings", "Einstellungen"},
      {"number", "Nummer, Bezeichnung, Komet, MPEC"},
      {"number_download", "Download"},
      {"no_discovered_line", "Noch keine Objekt-Zeile geladen."},
      {"discovery_pending", "Unnummeriertes Objekt - Entdeckungsumstände sind noch ausstehend."},
      {"help", "Hilfe"},
      {"faq", "FAQ"},
      {"about", "Info / Version"},
      {"release_problem_cases", "Release-Problemfälle prüfen"},
      {"file", "Datei/URL:"},
      {"mpec_load_object_data", "MPC-Objektdaten zum MPEC anhängen"},
      {"mpec_clear_context", "MPEC-Kontext löschen"},
      {"mpec_info", "MPEC-Info"},
      {"file_browse", "Wählen"},
      {"file_load", "Laden"},
      {"file_hint", "Oder Eingabe direkt hier eintragen:"},
      {"language_toggle", "English"},
      {"font_increase", "Schrift vergrößern"},
      {"font_decrease", "Schrift verkleinern"},
      {"satellite_only", "Satellitenfilter: großes S senden, kleines s auslassen"},
      {"run", "WAMO starten"},
      {"original_output", "WAMO-Ausgabe anzeigen"},
      {"exit", "Beenden"},
      {"input_frame", "Eingabe"},
      {"wamo_result_frame", "WAMO Ergebnis"},
      {"output_frame", "Ausgabe"},
      {"save_csv", "Tabelle als CSV speichern"},
      {"discovery_yes", "ja"},
      {"discovery_no", "nein"},
      {"window_input", "Eingabefenster"},
      {"window_result", "WAMO-Ausgabefenster"},
      {"window_output", "Tabellenfenster"},
      {"hide_all_windows", "Fenster einpassen"},
      {"show_all_windows", "Alle Fenster anzeigen"},
      {"arrange_windows_evenly", "Fenster gleichmäßig verteilen"},
      {"timeline_window", "Entdeckungs-Zeitleiste"},
      {"timeline_save_png", "Als PNG speichern"},
      {"timeline_save_svg", "Als SVG speichern"},
      {"sync_positions", "Gleiche Stelle setzen"},
      {"problem_rows_only", "Nur Problemzeilen anzeigen"},
      {"filter_all", "Filter: alle Zeilen"},
      {"filter_winners", "Filter: Winner"},
      {"filter_late", "Filter: zu spät"},
      {"filter_comets", "Filter: Kometen"},
      {"filter_station_diff", "Filter: Stationscode-Unterschiede"},
      {"filter_close_losers", "Filter: knappe Verlierer < 1h"},
      {"filter_appended", "Filter: nur zugeladene Daten"},
      {"filter_appended_late", "Filter: zugeladene späte Daten"},
      {"filter_changed", "Filter: geändert seit letzter Prüfung"},
      {"color_legend", "Oppositions-Farblegende"},
      {"discovery_audit", "Discovery-Audit"},
      {"duplicate_report", "Dublettenbericht anzeigen"},
      {"remove_input_duplicates", "Doppelte Eingabezeilen entfernen"},
      {"reports_folder", "Reports-Ordner öffnen"},
      {"review_report", "Prüfbericht speichern"},
      {"max_submission_delay", "Max. Einsendeverzug"},
      {"count_station_nights", "Zwei verschiedene Stationen in einer Nacht als zwei Nächte zählen"},
      {"mpec_enrich", "MPEC-Zusatzdaten von MPC/SBX laden"},
      {"cache_enabled", "WAMO-Cache verwenden"},
      {"cache_max_age", "WAMO-Cache-Frischegrenze"},
      {"cache_info", "WAMO-Cache-Info"},
      {"cache_delete", "WAMO-Cachedatei löschen"},
      {"station_cache_refresh", "Stationscache aktualisieren"},
      {"station_cache_missing_longitude", "Stationen ohne Längengrad anzeigen"},
      {"number_history_limit", "Nummern-Verlauf Länge"},
      {"file_history_limit", "Datei-Verlauf Länge"},
      {"input_progress_threshold", "Fortschrittsfenster ab Zeilen"},
      {"duplicate_report_auto", "Dublettenbericht automatisch anbieten"},
      {"ades_report", "ADES-Konvertierungsbericht"},
  };
  // Some headings, such as "Delta", "WAMO" and "Station", are the same in both languages and are
  // still repeated here, because a heading left out would not be taken from the English record.
  r.sections["columns"] = Section{
      {"object_marker", ""},
      {"observation_utc", "Beobachtung"},
      {"submission_utc", "Einsendung"},
      {"observation_night", "Nacht"},
      {"delta", "Delta"},
      {"mpec_diff", "MPEC-Diff"},
      {"source", "Quelle"},
      {"input_origin", "Eingabequelle"},
      {"object", "Objekt"},
      {"wamo_code", "WAMO"},
      {"ra", "RA"},
      {"dec", "DEC"},
      {"identified_as", "ID"},
      {"published_in_mps", "MPS"},
      {"station", "Station"},
      {"opposition_no", "Opposition"},
      {"elongation", "Elongation"},
      {"is_discovery", "Entdeckung"},
      {"discovery_margin", "Verliererdistanz"},
      {"reason", "Grund"},
      {"status_category", "MPC-Status"},
      {"identifier", "Kennung"},
      {"identifier_kind", "Kennungsart"},
      {"obs_id", "obsID"},
      {"changed", "Geändert"},
  };
  // The German texts are written on their own and not line by line from the English ones; station
  // and is_discovery, for instance, also describe what hovering shows. A change to the behaviour
  // of a column therefore means reading both versions.
  r.sections["tooltips"] = Section{
      {"object_marker",
       "Schmaler Objekt-Farbstreifen bei Tabellen mit mehreren Objekten. Zeilen nutzen dieselbe Objektfarbe; "
       "auf den Strich klicken, um ein einzelnes Objekt auszuwählen; Alle Objekte setzt den Filter zurück."},
      {"observation_utc", "Beobachtungszeit aus der obs80-Eingabe, UTC."},
      {"submission_utc", "Einsendung in der WAMO-Antwort (UTC)."},
      {"observation_night",
       "Stationslokale Beobachtungsnacht. Erdgebundene Stationen nutzen die MPC-Stationslänge; nicht "
       "erdgebundene Stationen das UTC-Datum."},
      {"delta", "Zeitdifferenz zwischen Beobachtung und Einsendung (hh:mm:ss)."},
      {"mpec_diff",
       "Bei MPEC-Eingaben: Zeitdifferenz zwischen WAMO-Einsendung und MPEC-Issue-Zeit (hh:mm:ss). Ein "
       "führendes ! markiert negative oder ungewöhnlich große Werte."},
      {"source", "Woher diese Tabellenzeile in der WAMO-Auswertung stammt."},
      {"input_origin", "Lesbare Herkunft der ursprünglichen Eingabezeile."},
      {"object",
       "Objektbezeichnung dieser Tabellenzeile. Standardmäßig ausgeblendet; per Rechtsklick auf den "
       "Tabellenkopf ein- oder ausblendbar."},
      {"wamo_code", "WAMO-Code."},
      {"ra", "RA aus Obs80 (hh mm ss)."},
      {"dec", "DEC aus Obs80 (dd mm ss)."},
      {"identified_as", "Objekt-ID laut WAMO."},
      {"published_in_mps", "MPS-Publikationsreferenz."},
      {"station",
       "Station aus den Original-Obs80-Spalten 78-80. Hover zeigt die Stationsliste nach Beobachtungsanzahl."},
      {"opposition_no", "Fortlaufende Oppositionsnummer je Objekt."},
      {"elongation", "Elongation der Beobachtung in Grad."},
      {"is_discovery",
       "Ja/Nein nach MPC-Kriterium: frühester Timetag je Objekt. Hover zeigt den Abstand zum nächsten "
       "Kandidaten bzw. Winner."},
      {"discovery_margin",
       "Abstand zum nächsten entscheidenden Kandidaten; !!!/!!/! markieren knappe Verlierer; Klick sortiert die "
       "Spalte."},
      {"reason", "Begründung für das MPC-Kriterium."},
      {"status_category",
       "Wo die Beobachtung beim MPC steht, gelesen aus dem WAMO-Status: veröffentlicht, Veröffentlichung "
       "ausstehend, in einer (benannten) Verarbeitungswarteschlange, auf der NEOCP/PCCP, in der ITF, nicht "
       "identifiziert, Beinahe-Duplikat, abgelehnt, gelöscht, nicht gefunden, fehlerhaft oder Fehler."},
      {"identifier",
       "Wonach WAMO für diese Zeile gefragt wurde: die obs80-Zeile, eine obsID, ein trkSub mit Station oder eine "
       "Submission-ID. Ein trkSub oder eine Submission-ID kann viele Zeilen ergeben."},
      {"identifier_kind", "Die Art dessen, wonach WAMO für diese Zeile gefragt wurde."},
      {"obs_id", "Die Beobachtungs-ID des MPC für den Datensatz, den WAMO geliefert hat."},
      {"changed",
       "Wie sich der MPC-Status der Beobachtung seit der letzten Prüfung bewegt hat: was er war, seit wann und was er "
       "jetzt ist. Leer, wenn sich nichts geändert hat; Fenster -> Filter: geändert seit letzter Prüfung zeigt nur "
       "diese Zeilen."},
  };
  // As in the English section, the tooltip of input_text quotes a menu path, here "Fenster" and
  // "Doppelte Eingabezeilen entfernen", which must match the German labels menu_view and
  // remove_input_duplicates.
  r.sections["widget_tooltips"] = Section{
      {"number_label", "Nummer, Bezeichnung, Kometenbezeichnung, Objektname oder MPEC eingeben."},
      {"number_entry",
       "Nummer, provisorische Bezeichnung, Objektname, MPEC-Kennung/URL oder alles eingeben, was die MPC-Suche "
       "akzeptiert. Bei Nichteindeutigkeit erscheint eine Fehlermeldung."},
      {"number_download",
       "Lädt die MPC-Beobachtungsdaten im obs80-Format für die eingegebene MPC-Sucheingabe und startet danach "
       "WAMO automatisch."},
      {"file_label", "Pfad zu einer lokalen Datei mit obs80-Zeilen."},
      {"file_entry", "Dateipfad direkt eintragen oder aus dem Dateibrowser wählen."},
      {"file_browse", "Lokale obs80-Datei zum Laden wählen."},
      {"file_load",
       "Dateiinhalt in das Eingabefeld laden. Wenn ein MPEC aktiv ist, fragt WAMO, ob die Datei angehängt oder "
       "als neue Eingabe geladen werden soll."},
      {"language_toggle", "Zwischen Deutsch und English umschalten."},
      {"font_increase", "Alle Schriften im Fenster um 1 Punkt vergrößern."},
      {"font_decrease", "Alle Schriften im Fenster um 1 Punkt verkleinern."},
      {"run", "WAMO-Analyse für alle aktuell eingegebenen obs80-Zeilen starten."},
      {"original_output", "Zeigt die originale WAMO-Antwort in einem separaten Fenster, vor der Parser-Bereinigung."},
      {"help", "Öffnet die vollständige Anwendungshilfe mit Ablauf- und Fehlerbehandlung."},
      {"exit", "Programm beenden und Layout speichern."},
      {"mpec_status",
       "Dauerhafte MPEC-Statuszeile: erkanntes Objekt, Issue-Zeit und zusätzliche MPC/SBX-Informationen, wenn "
       "vorhanden."},
      {"input_hint", "Erklaert, ob Daten manuell eingegeben oder aus der Datei geladen werden."},
      {"input_frame", "Bereich fuer die obs80-Eingabe und Dateilade-Funktion."},
      {"input_text",
       "Hier obs80-Zeilen einfügen oder bearbeiten. Zum Löschen Zeilen im Textfeld markieren und Entf drücken; "
       "Fenster -> Doppelte Eingabezeilen entfernen löscht spätere Dubletten."},
      {"wamo_result_frame", "Textausgabe, die WAMO fuer die aktuelle Eingabe erzeugt."},
      {"result_text", "WAMO-Ausgabezeilen im gleichen Textformat wie in der CLI."},
      {"output_frame", "Zeigt den WAMO-Tabellenbereich und Analyseergebnisse."},
      {"save_csv", "Aktuelle Tabellenergebnisse als CSV-Datei speichern."},
      {"discovered_line", "Aus der MPC-Suche erkannte Objekt-Zeile."},
  };
  // The placeholder names stay untranslated, because the caller passes one set of values for both
  // languages. A translated name would match no value and would stay in the dialog with its
  // braces.
  r.sections["dialogs"] = Section{
      {"no_file_title", "Datei fehlt"},
      {"no_file_text", "Bitte zuerst eine Datei waehlen."},
      {"no_data_title", "Keine Daten"},
      {"no_data_text", "Bitte mindestens eine obs80-Zeile eingeben."},
      {"io_error_title", "Eingabefehler"},
      {"wamo_error_title", "WAMO Fehler"},
      {"unknown_object_title", "Unbekanntes Objekt"},
      {"unknown_object_text", "MPC meldet unbekanntes Objekt: {identifier}"},
      {"no_data_save_title", "Nichts zu speichern"},
      {"no_data_save_text", "Kein Ergebnis zum Speichern vorhanden."},
      {"save_ok_title", "Gespeichert"},
      {"save_ok_text", "Datei gespeichert: "},
      {"save_error_title", "Speicherfehler"},
      {"help_title", "Vemora Hilfe"},
      {"faq_title", "Vemora FAQ"},
      {"help_tooltip", "Ausführliche Hilfe"},
      {"cache_info_title", "WAMO-Cache"},
      {"cache_delete_title", "WAMO-Cache löschen"},
      {"cache_delete_confirm", "Diese WAMO-Cachedatei löschen?\n\n{path}"},
      {"cache_delete_blocked", "Dieser Cache-Pfad ist gesperrt und wird nicht angerührt:\n\n{reason}"},
      {"cache_delete_missing", "An diesem Pfad gibt es keine WAMO-Cachedatei:\n\n{path}"},
      {"cache_delete_done", "WAMO-Cachedatei gelöscht:\n\n{path}"},
      {"history_limit_title", "Verlaufslänge"},
      {"history_limit_prompt", "Maximale Anzahl Einträge im {kind}-Verlauf (0 = unbegrenzt):"},
      {"wamo_warning_title", "WAMO-Hinweis"},
  };
  return r;
}

}  // namespace

// Gives the records of both languages, keyed by the exact codes "en" and "de". The map is const
// and lives until the program ends, so references and pointers into it, such as the one
// record_text returns, stay valid between calls.
const std::map<std::string, TextRecord>& UI_TEXTS() {
  // The local static is built at the first call and not at program start, so code that runs early
  // can already ask for texts. The language guarantees that it is built once even when several
  // threads make the first call together. Later calls do no more than return the reference.
  static const std::map<std::string, TextRecord> table{{"en", english()}, {"de", german()}};
  return table;
}

namespace {

// The text of UI_TEXTS or of a message table; null when there is none.
const std::string* record_text(const std::string& lang, const std::string& section, const std::string& key) {
  // Each step uses find, because the map is const and a missing name must not create an entry. The
  // language code is compared exactly, so this search knows "de" and "en" but not "DE" or "de_DE".
  // The message tables are not searched here; the callers try message_text after this function.
  auto record = UI_TEXTS().find(lang);
  if (record == UI_TEXTS().end()) return nullptr;
  auto sec = record->second.sections.find(section);
  if (sec == record->second.sections.end()) return nullptr;
  auto text = sec->second.find(key);
  // A pointer is returned so that the callers can tell a missing text from one that is present but
  // empty. It points into the static map, so the caller must not delete it.
  return text == sec->second.end() ? nullptr : &text->second;
}

// Finds a text in the message tables and picks its language; null means that the section or the
// key is unknown. Any code other than "de" gives the English text, so a caller that wants to treat
// unknown languages differently has to check the code first, as lookup_ui_text does.
const char* message_text(std::string_view lang, std::string_view section, std::string_view key) {
  // The language is not part of this search, because one row holds the text in both languages.
  const TableText* text = find_message_text(section, key);
  if (!text) return nullptr;
  return text_language(lang) == "de" ? text->de : text->en;
}

}  // namespace

// Looks a text up for Qt code, first in UI_TEXTS and then in the message tables, and returns the
// caller's fallback when neither has it. Placeholders are left as they are: cache_delete_done
// comes back with {path} still in it, to be filled by fill_placeholders. Unlike ui_text, it does
// not turn an unknown language into English.
QString lookup_ui_text(const QString& lang, const QString& section, const QString& key, const QString& fallback) {
  const std::string code = lang.toStdString();
  // Without this check an unknown code such as "fr" would miss in UI_TEXTS but still get an
  // English text from message_text, so the result would depend on where a key is stored. With it,
  // an unknown language gives the fallback for every key. The comparison is exact, so codes from
  // outside should go through normalize_language first.
  if (UI_TEXTS().count(code) == 0) return fallback;
  // UI_TEXTS comes first, so if a section and key ever existed in both places, the text of the
  // record would hide the one in the message table.
  if (const std::string* text = record_text(code, section.toStdString(), key.toStdString()))
    return QString::fromStdString(*text);
  // The table text is a plain zero-terminated string, and fromUtf8 decodes its umlauts. The same
  // decoding happens in fromStdString for the record texts, so both sources look alike to the
  // caller.
  if (const char* text = message_text(code, section.toStdString(), key.toStdString())) return QString::fromUtf8(text);
  return fallback;
}

// Reduces a code to one of the two languages that have texts. It compares the code as it stands,
// so "DE" or " de" gives "en"; trimming and lower case are the work of normalize_language. The
// returned view points to a string literal and not to the argument, so it outlives the argument.
std::string_view text_language(std::string_view lang) { return lang == "de" ? "de" : "en"; }

// Gives a finished text for code that works with standard strings: it settles the language,
// searches UI_TEXTS and then the message tables, and fills the placeholders through fill_text. The
// names in values are written without braces. For section "summary", key "opposition" and n = 2 in
// English the result is "Opposition #2".
std::string ui_text(std::string_view lang, std::string_view section, std::string_view key,
                    const std::map<std::string, std::string>& values) {
  // After this the code is "en" or "de", both of which UI_TEXTS holds, so a miss further down is
  // due to the section or the key and not to the language.
  const std::string code(text_language(lang));
  if (const std::string* text = record_text(code, std::string(section), std::string(key)))
    return fill_text(*text, values);
  // The null check has to come before fill_text, because its std::string_view parameter must not
  // be made from a null pointer.
  if (const char* text = message_text(code, section, key)) return fill_text(text, values);
  // A missing text shows up as its own key, for example "row_audit", and not as a blank, which
  // makes a mistyped key visible. The values are not used in this case.
  return std::string(key);
}

// Turns a language code with stray spaces or capitals into "de" or "en", so " DE " becomes "de".
// The whole code is compared, so a locale name such as "de_DE" gives "en" here; use
// language_for_locale for those.
QString normalize_language(const QString& lang) {
  QString code = lang.trimmed().toLower();
  return code == "de" ? QStringLiteral("de") : QStringLiteral("en");
}

// Chooses the language from the first two letters of a locale name, so "de_DE" and "de_AT" both
// give "de". An empty name or another language gives "en". Spaces are not trimmed, so the name has
// to start with the language letters.
QString language_for_locale(const QString& locale_name) {
  return locale_name.left(2).toLower() == "de" ? QStringLiteral("de") : QStringLiteral("en");
}

// Fills the placeholders of a QString, such as a text from lookup_ui_text. The text is taken by
// value, so the caller's string stays unchanged. A placeholder with no matching value stays in the
// text.
QString fill_placeholders(QString text, const std::map<QString, QString>& values) {
  // The values are applied one after the other in the order of their names, and each replace goes
  // over the whole text, including what earlier values have put in. It also replaces every
  // occurrence of a name, so a placeholder may appear more than once.
  for (const auto& [name, value] : values) text.replace("{" + name + "}", value);
  return text;
}

// Fills the placeholders of a text in one pass from left to right. Text is copied up to the next
// "{", the name up to the following "}" is looked up, and the search goes on behind that brace.
// Inserted values are not searched again, so a path or an error message that contains braces comes
// out as it was given. With value = "a", "Path: {value}" has its braces at 6 and 12, the name is
// the 5 characters from 7 on, and the result is "Path: a".
std::string fill_text(std::string_view text, const std::map<std::string, std::string>& values) {
  std::string out;
  // Reserving room up front spares most texts repeated growth. It is no limit: longer values still
  // make the string grow.
  out.reserve(text.size() + 32);
  // The loop has no step of its own, because at moves by a different distance in each round. An
  // empty text skips the loop and gives an empty result, and a text that ends with a placeholder
  // leaves the loop with at equal to its size.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    // When there is no opening brace, close takes over npos as well, so the one test below covers
    // both a text without further placeholders and a "{" that is never closed.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      // The copy starts at at and not at open, so the plain text in front of an unclosed brace is
      // kept too: "a {b" comes out unchanged.
      out.append(text.substr(at));
      // This has to leave the loop, because at has not moved and the next round would append the
      // same rest again without end.
      break;
    }
    // This part is empty when a placeholder stands at the very start, as in "{object}: no winner",
    // where open and at are both 0.
    out.append(text.substr(at, open - at));
    // The name is what lies between the braces, without them: in "Removed {n}" the braces are at 8
    // and 10, so it is 1 character from position 9. The map is keyed by std::string and the view
    // has to be copied for the search. The match is exact, so {n} and {N} are different names and
    // spaces inside the braces count.
    auto it = values.find(std::string(text.substr(open + 1, close - open - 1)));
    if (it == values.end()) {
      // An unknown name is copied with both braces, hence the + 1: {n} takes 3 characters. A
      // forgotten value therefore stays visible in the text, and braces that were never meant as a
      // placeholder survive.
      out.append(text.substr(open, close - open + 1));
    } else {
      out += it->second;
    }
    // Continuing behind the closing brace is what keeps inserted values from being searched. Since
    // close lies behind open, at grows by at least 2 in each round, so the loop comes to an end.
    at = close + 1;
  }
  return out;
}

}  // namespace vemora::inspector
