// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the Settings menu and its boxes.
constexpr TableText TEXTS[] = {
    {"cache_info_purpose",
     "The WAMO cache stores previous WAMO responses locally so identical queries do not have to be sent "
      "online again.",
     "Der WAMO-Cache speichert frühere WAMO-Antworten lokal, damit identische Abfragen nicht erneut "
      "online gestellt werden müssen."},
    {"cache_info_sidecars",
     "SQLite sidecar journaling is forbidden in WAMO; unsafe drives and old sidecar files are blocked.",
     "SQLite-WAL ist in WAMO vollständig verboten; unsichere Laufwerke und alte Nebenfiles werden "
      "blockiert."},
    {"cache_info_path", "Path: {value}", "Pfad: {value}"},
    {"cache_info_enabled", "Enabled: {value}", "Aktiv: {value}"},
    {"cache_info_cache_only", "Cache only: {value}", "Nur Cache: {value}"},
    {"cache_info_exists", "Exists: {value}", "Datei vorhanden: {value}"},
    {"cache_info_write_allowed", "Write allowed: {value}", "Schreiben erlaubt: {value}"},
    {"cache_info_drive_type", "Drive type: {value}", "Laufwerkstyp: {value}"},
    {"cache_info_entries", "Entries: {value}", "Einträge: {value}"},
    {"cache_info_single_entries", "Single entries: {value}", "Einzelabfragen: {value}"},
    {"cache_info_batch_entries", "Batch entries: {value}", "Batch-Abfragen: {value}"},
    {"cache_info_max_age", "Freshness limit: {value} hours", "Frischegrenze: {value} Stunden"},
    {"cache_info_final_entries", "Final entries: {value}", "Endgültige Einträge: {value}"},
    {"cache_info_fresh_entries", "Fresh entries: {value}", "Frische Einträge: {value}"},
    {"cache_info_stale_entries", "Stale entries: {value}", "Veraltete Einträge: {value}"},
    {"cache_info_unjudged_entries",
     "Entries of an older version, judged when next read: {value}",
     "Einträge einer älteren Version, beim nächsten Lesen beurteilt: {value}"},
    {"cache_info_history",
     "Status history: {value} records of {subjects} observations",
     "Statusverlauf: {value} Einträge zu {subjects} Beobachtungen"},
    {"cache_info_blocked_reason", "Blocked reason: {value}", "Sperrgrund: {value}"},
    {"cache_info_old_sidecars", "Old sidecar files: {value}", "Alte Nebenfiles: {value}"},
    {"cache_info_read_error", "Read error: {value}", "Lesefehler: {value}"},
    {"history_kind_file", "file", "Dateien"},
    {"history_kind_number", "number", "Nummern"},
    {"history_explanation_file",
     "This setting controls the drop-down list of the File field, which remembers recently used local "
      "obs80 files.\n\n30 keeps only the latest 30 file paths.\n0 keeps unlimited entries.\n\nYou can "
      "delete a single selected entry with Ctrl+Delete or Ctrl+Backspace.\n\nEnter the new limit:",
     "Diese Einstellung steuert die Auswahlliste des Felds Datei, die sich zuletzt verwendete lokale "
      "obs80-Dateien merkt.\n\n30 behält nur die letzten 30 Dateipfade.\n0 behält unbegrenzt viele "
      "Einträge.\n\nEinen einzelnen ausgewählten Eintrag löschen Sie mit Strg+Entf oder "
      "Strg+Rücktaste.\n\nNeuen Grenzwert eingeben:"},
    {"history_explanation_number",
     "This setting controls the drop-down list of the field \"Number, designation, comet, MPEC\", which "
      "remembers object numbers, provisional designations, comet identifiers and MPEC inputs.\n\n30 keeps "
      "only the latest 30 entries.\n0 keeps unlimited entries.\n\nYou can delete a single selected entry "
      "with Ctrl+Delete or Ctrl+Backspace.\n\nEnter the new limit:",
     "Diese Einstellung steuert die Auswahlliste des Felds 'Nummer, Bezeichnung, Komet, MPEC', die sich "
      "Objektnummern, provisorische Bezeichnungen, Kometenbezeichnungen und MPEC-Eingaben merkt.\n\n30 "
      "behält nur die letzten 30 Einträge.\n0 behält unbegrenzt viele Einträge.\n\nEinen einzelnen "
      "ausgewählten Eintrag löschen Sie mit Strg+Entf oder Strg+Rücktaste.\n\nNeuen Grenzwert eingeben:"},
    {"progress_threshold_prompt",
     "This setting controls from which line count loading into the input window shows a progress window "
      "with bar and percent.\n\n0 = always show.\n1000 = default.\n\nThis only affects displaying input "
      "rows, not the WAMO query itself.",
     "Diese Einstellung steuert, ab welcher Zeilenzahl beim Laden in das Eingabefenster ein "
      "Fortschrittsfenster mit Balken und Prozent angezeigt wird.\n\n0 = immer anzeigen.\n1000 = "
      "Standard.\n\nDie Einstellung betrifft nur das Anzeigen der Eingabezeilen, nicht die WAMO-Abfrage "
      "selbst."},
    {"submission_delay_prompt",
     "This setting is normally 0.\n\nMeaning:\nWAMO can exclude observations from winner candidacy when "
      "submission happened more than the configured number of years after observation.\n\n0 = off. This is "
      "the default and correct for normal analysis.\n\nValues above 0 are historical aids only, e.g. for "
      "433 Eros where very old observations were electronically added much later. Warning: values above 0 "
      "can change winner decisions and trigger a startup warning.\n\nEnter the year value:",
     "Diese Einstellung ist normalerweise 0.\n\nBedeutung:\nWAMO kann Beobachtungen als Winner-Kandidat "
      "ausschließen, wenn zwischen Beobachtung und Einsendung mehr als die eingestellte Zahl von Jahren "
      "liegt.\n\n0 = ausgeschaltet. Das ist der Standard und für normale Auswertungen richtig.\n\nEin Wert "
      "größer 0 ist nur eine historische Hilfsregel, z.B. für 433 Eros, wo sehr alte Beobachtungen erst "
      "viel später elektronisch nacherfasst wurden. Achtung: Ein Wert größer 0 kann Winner-Entscheidungen "
      "verändern und löst beim Start eine Warnung aus.\n\nJahreswert eingeben:"},
    {"cache_max_age_prompt",
     "Answers that may still change (pending, in a processing queue, on the NEOCP/PCCP, in the ITF, not found) are "
     "taken from the WAMO cache only while they are younger than this many hours; published answers always "
     "are.\n\n0 = always ask WAMO again.\n12 = default.\n\nEnter the hours:",
     "Antworten, die sich noch ändern können (ausstehend, in einer Verarbeitungswarteschlange, auf der NEOCP/PCCP, "
     "in der ITF, nicht gefunden), werden nur aus dem WAMO-Cache genommen, solange sie jünger als diese Zahl von "
     "Stunden sind; veröffentlichte Antworten immer.\n\n0 = WAMO immer neu fragen.\n12 = Standard.\n\nStunden "
     "eingeben:"},
    {"cache_max_age_log", "cache freshness limit changed: hours={value}", "cache freshness limit changed: hours={value}"},
    {"submission_delay_warning_title",
     "IMPORTANT WARNING: submission delay is active",
     "DICKE WARNUNG: Einsendeverzug aktiv"},
    {"submission_delay_warning_text",
     "Submission delay is {years} years at startup.\n\nDefault is 0, meaning no submission-delay rule. A "
      "value above 0 is only a historical aid, e.g. for 433 Eros, and can change winner decisions.",
     "Der Einsendeverzug steht beim Start auf {years} Jahre.\n\nStandard ist 0, also keine "
      "Einsendeverzug-Regel. Ein Wert größer 0 ist nur eine historische Hilfe, z.B. für 433 Eros, und kann "
      "Winner-Entscheidungen verändern."},
    {"sync_on", "enabled", "aktiv"},
    {"sync_off", "off", "aus"},
    {"sync_positions_explanation",
     "Set same position is now {state}.\n\nWhen it is on, the cursor or row position of the input window, "
      "the WAMO output window and the table window is linked: clicking or moving to an observation in one "
      "view selects and highlights the matching row in the other views in blue.\n\nTurn it off if the "
      "automatic jumps disturb your work.",
     "Gleiche Stelle setzen ist jetzt {state}.\n\nWenn die Einstellung aktiv ist, sind Cursor- und "
      "Zeilenposition von Eingabefenster, WAMO-Ausgabefenster und Tabellenfenster verknüpft: Ein Klick auf "
      "eine Beobachtung oder das Bewegen zu ihr in einer Ansicht wählt die passende Zeile in den anderen "
      "Ansichten aus und hebt sie blau hervor.\n\nSchalten Sie die Einstellung aus, wenn die automatischen "
      "Sprünge stören."},
    {"enrichment_on", "on", "aktiv"},
    {"enrichment_off", "off", "aus"},
    {"mpec_enrichment_explanation",
     "MPEC extra data is now {state}.\n\nWhen it is on, MPEC downloads also try to read object details "
      "from MPC and SBX. This helps to show the unpacked object designation in the input-window title "
      "before the issue time.\n\nIf MPC or SBX cannot be reached, the MPEC observations are still loaded.",
     "MPEC-Zusatzdaten sind jetzt {state}.\n\nWenn die Einstellung aktiv ist, versuchen MPEC-Downloads "
      "zusätzlich, Objektdetails von MPC und SBX zu lesen. Das hilft, die entpackte Objektbezeichnung im "
      "Titel des Eingabefensters vor der Issue-Zeit anzuzeigen.\n\nWenn MPC oder SBX nicht erreichbar "
      "sind, werden die MPEC-Beobachtungen trotzdem geladen."},
    {"station_cache_refreshed",
     "Station cache refreshed.\n\nTotal codes: {total}\nWith longitude: {with}\nWithout longitude / "
      "non-ground-based: {without}\n\nFile: {path}",
     "Stationscache aktualisiert.\n\nCodes gesamt: {total}\nMit Längengrad: {with}\nOhne Längengrad / "
      "nicht erdgebunden: {without}\n\nDatei: {path}"},
    {"station_cache_refresh_failed",
     "Could not refresh station cache:\n\n{error}",
     "Stationscache konnte nicht aktualisiert werden:\n\n{error}"},
    {"station_cache_read_failed",
     "Could not read station cache:\n\n{error}",
     "Stationscache konnte nicht gelesen werden:\n\n{error}"},
    {"stations_without_longitude_title", "Stations without longitude", "Stationen ohne Längengrad"},
    {"stations_page_meta",
     "{generated} | {n} Einträge | Quelle: {source}",
     "{generated} | {n} Einträge | Quelle: {source}"},
    {"stations_page_note",
     "These stations are treated as non-ground-based/without local longitude for the night rule; the UTC "
      "calendar date is used as the night.",
     "Diese Stationen werden für die Nachtregel als nicht erdgebunden/ohne lokale Länge behandelt; dafür "
      "wird das UTC-Kalenderdatum als Nacht verwendet."},
    {"stations_page_none", "Keine Stationen ohne Längengrad gefunden.", "Keine Stationen ohne Längengrad gefunden."},
};

}  // namespace

// Pairs the rows above with the section name "settings". Long texts are split into neighbouring
// literals, which the language joins with nothing in between, so the space at a split must stand
// inside one of them. The comma between the English and the German text matters for the same
// reason: without it both would become one field. The cache_info rows with a placeholder take
// {value}, and cache_info_history needs {subjects} as well. Defaults named in the prompts, such as
// 30, 1000 and 12, are fixed text and must be edited here when the real defaults change.
MessageTable settings_messages() { return {"settings", TEXTS}; }

}  // namespace vemora::inspector
