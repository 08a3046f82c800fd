// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the MPEC context: its boxes, its status line and its info window.
constexpr TableText TEXTS[] = {
    {"append_question_title", "Append MPEC object data?", "MPEC-Objektdaten nachladen?"},
    {"append_question_text",
     "An MPEC context is already active: {object}.\n\nYes: append all MPC observations for this "
      "object.\nNo: reload the MPEC.",
     "Es ist bereits ein MPEC-Kontext aktiv: {object}.\n\nJa: alle MPC-Beobachtungen dieses Objekts zum "
      "MPEC anhängen.\nNein: MPEC erneut laden."},
    {"loading", "Loading {value} ...", "{value} wird geladen ..."},
    {"no_object",
     "No MPEC object detected. Please load an MPEC first.",
     "Kein MPEC-Objekt erkannt. Bitte zuerst ein MPEC laden."},
    {"loading_object_data",
     "Loading MPC object data for {object} ...",
     "MPC-Objektdaten zu {object} werden geladen ..."},
    {"duplicates_title", "Duplicates found", "Dubletten gefunden"},
    {"duplicates_text",
     "While appending MPC object data, {count} rows were detected that are already present in the "
      "input.\n\nYes: hide duplicates and append only new rows.\nNo: append all rows anyway.\nCancel: "
      "append nothing.",
     "Beim Anhängen der MPC-Objektdaten wurden {count} Zeilen erkannt, die bereits in der Eingabe "
      "stehen.\n\nJa: Dubletten ausblenden und nur neue Zeilen anhängen.\nNein: alle Zeilen trotzdem "
      "anhängen.\nAbbrechen: nichts anhängen."},
    {"nothing_appended",
     "All loaded MPC object rows are already present; nothing was appended.",
     "Alle geladenen MPC-Objektdaten sind bereits vorhanden; es wurde nichts angehängt."},
    {"open_duplicate_report_title", "Open duplicate report?", "Dublettenbericht öffnen?"},
    {"open_duplicate_report_text",
     "{count} duplicate rows were hidden.\n\nOpen an HTML list of these rows?",
     "{count} Dubletten wurden ausgeblendet.\n\nSoll eine HTML-Liste dieser Zeilen geöffnet werden?"},
    {"duplicate_report_created",
     "Duplicate report created: Window -> Duplicate report",
     "Dublettenbericht erstellt: Fenster -> Dublettenbericht"},
    {"no_address", "No address.", "Keine Adresse."},
    {"info_title", "MPEC info", "MPEC-Info"},
    {"one_object_group", "MPEC/MPC as 1 object", "MPEC/MPC als 1 Objekt"},
    {"object_groups", "MPEC/MPC check ({n} groups)", "MPEC/MPC prüfen ({n} Gruppen)"},
    {"status_inactive", "MPEC: no active MPEC context", "MPEC: kein aktiver MPEC-Kontext"},
    {"status_object", "Object: {object}", "Objekt: {object}"},
    {"status_mpc_loaded", "MPC: loaded", "MPC: geladen"},
    {"status_sbx_loaded", "SBX: loaded", "SBX: geladen"},
    {"status_rows", "MPEC rows: {n}", "MPEC-Zeilen: {n}"},
    {"status_appended", "appended: {n}", "zugeladen: {n}"},
    {"status_duplicates_hidden", "duplicates hidden: {n}", "Dubletten ausgeblendet: {n}"},
    {"status_active", "active", "aktiv"},
    {"info_extra_data", "Extra data: {extra}", "Zusatzdaten: {extra}"},
};

}  // namespace

MessageTable mpec_messages() { return {"mpec", TEXTS}; }

}  // namespace vemora::inspector
