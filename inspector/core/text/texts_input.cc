// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the input concern: its fields, the file load, downloads into the input and their boxes.
constexpr TableText TEXTS[] = {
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
    {"origin_manual", "manual", "manuell"},
    {"origin_file", "file", "Datei"},
    {"origin_appended_file", "appended", "zugeladen"},
    {"origin_mpc", "MPC", "MPC"},
    {"origin_neocp", "neocp", "neocp"},
    {"origin_mpec", "MPEC", "MPEC"},
    {"origin_mpc_object", "MPC object", "MPC-Objekt"},
    {"download_timeout",
     "Timeout while downloading {source}.\n\nThe MPC/MPEC server did not answer in time. Please try the "
      "download again; the app state was not changed.",
     "Zeitüberschreitung beim {source}.\n\nDer MPC/MPEC-Server hat nicht rechtzeitig geantwortet. Bitte "
      "den Download gleich noch einmal versuchen; die App bleibt dabei unverändert."},
    {"source_unreadable",
     "Local file not found and internet source not readable. ",
     "Lokale Datei nicht gefunden und Internetquelle nicht lesbar. "},
    {"download_mpc_object", "MPC object data", "MPC-Objektdaten"},
    {"download_mpc_object_of", "MPC object data of {target}", "MPC-Objektdaten zu {target}"},
    {"download_neocp_from", "{value} from {detail}", "{value} aus {detail}"},
};

}  // namespace

MessageTable input_messages() { return {"input", TEXTS}; }

}  // namespace vemora::inspector
