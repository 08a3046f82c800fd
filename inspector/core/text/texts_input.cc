// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the input concern: its fields, the file load, downloads into the input and their boxes.
constexpr MessageText TEXTS[] = {
    {"number_history", "number/designation history", "Nummern-/Bezeichnungsverlauf"},
    {"file_history", "file history", "Dateiverlauf"},
    {"history_entry_deleted", "{history}: entry deleted", "{history}: Eintrag gelöscht"},
    {"loading_input", "Loading input", "Eingabe wird geladen"},
    {"fill_showing", "{title}: showing {n} rows.", "{title}: {n} Zeilen werden angezeigt."},
    {"fill_loaded", "{title}: {n} rows loaded; fitting windows.", "{title}: {n} Zeilen geladen; passe Fenster an."},
    {"download_error_title", "Download error", "Downloadfehler"},
    {"page_without_obs80",
     "The address answered with a web page without obs80 lines: {source}",
     "Die Adresse lieferte eine Webseite ohne obs80-Zeilen: {source}"},
    {"loading_download", "Loading download into input window", "Download wird ins Eingabefenster geladen"},
    {"loading_appended",
     "Loading appended data into input window",
     "Ergänzte Daten werden ins Eingabefenster geladen"},
    {"file_filters",
     "Text files (*.txt *.obs *.psv *.xml);;All files (*)",
     "Textdateien (*.txt *.obs *.psv *.xml);;Alle Dateien (*)"},
    {"abort_run_title", "Abort running processing?", "Laufende Verarbeitung abbrechen?"},
    {"abort_run_text",
     "WAMO is still processing data.\n\nDiscard the running processing and load the new file?",
     "WAMO verarbeitet noch Daten.\n\nSoll die laufende Verarbeitung verworfen und die neue Datei geladen "
      "werden?"},
    {"reading_source", "Reading input source: {source}", "Eingabequelle wird gelesen: {source}"},
    {"internet_source", "internet source", "Internetquelle"},
    {"file_unreadable_title", "Datei kann nicht gelesen werden", "Datei kann nicht gelesen werden"},
    {"ades_notice", "ADES -> obs80: {n} rows", "ADES -> obs80: {n} Zeilen"},
    {"ades_warning_title", "ADES to obs80", "ADES nach obs80"},
    {"mpec_load_title", "Load file into MPEC context?", "Datei zu MPEC laden?"},
    {"mpec_load_text",
     "An MPEC context is active.\n\nYes: append this file to the existing MPEC data.\nNo: load this file "
      "as a new input and clear the MPEC context.\nCancel: do not load anything.",
     "Es ist ein MPEC-Kontext aktiv.\n\nJa: Datei zusätzlich zu den vorhandenen MPEC-Daten laden.\nNein: "
      "Datei als neue Eingabe laden und MPEC-Kontext löschen.\nAbbrechen: nichts laden."},
    {"one_object_title", "Treat as one object?", "Als ein Objekt betrachten?"},
    {"one_object_text",
     "Should all data be treated as one object?\n\nYes: appended obs80 lines are renamed to "
      "{object}.\nNo: keep the original object designations from the file.",
     "Sollen alle Daten wie ein Objekt betrachtet werden?\n\nJa: zugeladene obs80-Zeilen werden auf "
      "{object} umbenannt.\nNein: die Originalbezeichnungen der Datei bleiben unverändert."},
    {"renamed_origin", "{path}, Objekt {object}", "{path}, Objekt {object}"},
    {"file_loaded", "File loaded; WAMO starts automatically.", "Datei geladen; WAMO startet automatisch."},
    {"loading_file", "Loading file into input window", "Datei wird ins Eingabefenster geladen"},
    {"downloading_object", "Downloading {object} from the MPC ...", "{object} wird vom MPC geladen ..."},
    {"no_data_found_title", "No data found", "Keine Daten gefunden"},
    {"no_neocp_observations",
     "No NEOCP/PCP observations found for {object}.",
     "Keine NEOCP/PCP-Beobachtungen für {object} gefunden."},
    {"no_obs80_in_download",
     "The download did not return any obs80 observations.",
     "Der Download hat keine obs80-Beobachtungen geliefert."},
};

}  // namespace

MessageTable input_messages() { return {"input", TEXTS}; }

}  // namespace vemora::inspector
