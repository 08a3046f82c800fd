// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/settings/settings_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "inspector/core/text/ui_texts.h"

namespace vemora::inspector {
namespace {

bool german(std::string_view lang) { return lang == "de"; }

std::string pick(std::string_view lang, std::string_view english, std::string_view german_text) {
  return std::string(german(lang) ? german_text : english);
}

std::string history_explanation(std::string_view kind, std::string_view lang) {
  if (kind == "file") {
    return pick(lang,
                "This setting controls the drop-down list of the File field, which remembers recently used local "
                "obs80 files.\n\n"
                "30 keeps only the latest 30 file paths.\n"
                "0 keeps unlimited entries.\n\n"
                "You can delete a single selected entry with Ctrl+Delete or Ctrl+Backspace.\n\n"
                "Enter the new limit:",
                "Diese Einstellung steuert die Auswahlliste des Felds Datei, die sich zuletzt verwendete lokale "
                "obs80-Dateien merkt.\n\n"
                "30 behält nur die letzten 30 Dateipfade.\n"
                "0 behält unbegrenzt viele Einträge.\n\n"
                "Einen einzelnen ausgewählten Eintrag löschen Sie mit Strg+Entf oder Strg+Rücktaste.\n\n"
                "Neuen Grenzwert eingeben:");
  }
  return pick(lang,
              "This setting controls the drop-down list of the field \"Number, designation, comet, MPEC\", which "
              "remembers object numbers, provisional designations, comet identifiers and MPEC inputs.\n\n"
              "30 keeps only the latest 30 entries.\n"
              "0 keeps unlimited entries.\n\n"
              "You can delete a single selected entry with Ctrl+Delete or Ctrl+Backspace.\n\n"
              "Enter the new limit:",
              "Diese Einstellung steuert die Auswahlliste des Felds 'Nummer, Bezeichnung, Komet, MPEC', die sich "
              "Objektnummern, provisorische Bezeichnungen, Kometenbezeichnungen und MPEC-Eingaben merkt.\n\n"
              "30 behält nur die letzten 30 Einträge.\n"
              "0 behält unbegrenzt viele Einträge.\n\n"
              "Einen einzelnen ausgewählten Eintrag löschen Sie mit Strg+Entf oder Strg+Rücktaste.\n\n"
              "Neuen Grenzwert eingeben:");
}

}  // namespace

std::string history_limit_prompt(std::string_view kind, std::string_view lang) {
  const std::string kind_word = kind == "file" ? pick(lang, "file", "Dateien") : pick(lang, "number", "Nummern");
  const QString question =
      fill_placeholders(lookup_ui_text(german(lang) ? "de" : "en", "dialogs", "history_limit_prompt"),
                        {{"kind", QString::fromStdString(kind_word)}});
  return question.toStdString() + "\n\n" + history_explanation(kind, lang);
}

std::string input_progress_threshold_prompt(std::string_view lang) {
  return pick(lang,
              "This setting controls from which line count loading into the input window shows a progress window "
              "with bar and percent.\n\n0 = always show.\n1000 = default.\n\nThis only affects displaying input "
              "rows, not the WAMO query itself.",
              "Diese Einstellung steuert, ab welcher Zeilenzahl beim Laden in das Eingabefenster ein "
              "Fortschrittsfenster mit Balken und Prozent angezeigt wird.\n\n0 = immer anzeigen.\n1000 = "
              "Standard.\n\nDie Einstellung betrifft nur das Anzeigen der Eingabezeilen, nicht die WAMO-Abfrage "
              "selbst.");
}

std::string max_submission_delay_prompt(std::string_view lang) {
  return pick(lang,
              "This setting is normally 0.\n\nMeaning:\nWAMO can exclude observations from winner candidacy when "
              "submission happened more than the configured number of years after observation.\n\n0 = off. This is "
              "the default and correct for normal analysis.\n\nValues above 0 are historical aids only, e.g. for 433 "
              "Eros where very old observations were electronically added much later. Warning: values above 0 can "
              "change winner decisions and trigger a startup warning.\n\nEnter the year value:",
              "Diese Einstellung ist normalerweise 0.\n\nBedeutung:\nWAMO kann Beobachtungen als Winner-Kandidat "
              "ausschließen, wenn zwischen Beobachtung und Einsendung mehr als die eingestellte Zahl von Jahren "
              "liegt.\n\n0 = ausgeschaltet. Das ist der Standard und für normale Auswertungen richtig.\n\nEin Wert "
              "größer 0 ist nur eine historische Hilfsregel, z.B. für 433 Eros, wo sehr alte Beobachtungen erst viel "
              "später elektronisch nacherfasst wurden. Achtung: Ein Wert größer 0 kann Winner-Entscheidungen "
              "verändern und löst beim Start eine Warnung aus.\n\nJahreswert eingeben:");
}

bool apply_history_limit(InspectorSettings& settings, Histories& histories, std::string_view kind, int limit,
                         std::string_view lang) {
  limit = std::max(0, limit);
  if (kind == "number") {
    settings.number_history_limit = limit;
    histories.number = clean_history_list(kind, histories.number, limit, lang);
  } else if (kind == "file") {
    settings.file_history_limit = limit;
    histories.file = clean_history_list(kind, histories.file, limit, lang);
  } else {
    return false;
  }
  return true;
}

void apply_input_progress_threshold(InspectorSettings& settings, int threshold) {
  settings.input_progress_threshold = std::max(0, threshold);
}

void apply_max_submission_delay(InspectorSettings& settings, double years) {
  settings.max_submission_delay_years = std::isfinite(years) ? std::max(0.0, years) : 0.0;
  settings.rule_profile = "custom";
}

std::string format_shortest_number(double value) {
  // Plain digits while they stay short (1234567, 0.0001), an exponent beyond.
  char buffer[400];
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (fixed.ec == std::errc() && fixed.ptr - buffer <= 17) return std::string(buffer, fixed.ptr);
  auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  if (general.ec != std::errc()) return {};
  return std::string(buffer, general.ptr);
}

std::optional<SettingsMessage> submission_delay_warning(double years, std::string_view lang) {
  if (!std::isfinite(years) || years <= 0.0) return std::nullopt;
  const std::string value = format_shortest_number(years);
  if (german(lang)) {
    return SettingsMessage{"DICKE WARNUNG: Einsendeverzug aktiv",
                           "Der Einsendeverzug steht beim Start auf " + value +
                               " Jahre.\n\nStandard ist 0, also keine Einsendeverzug-Regel. Ein Wert größer 0 ist nur "
                               "eine historische Hilfe, z.B. für 433 Eros, und kann Winner-Entscheidungen verändern."};
  }
  return SettingsMessage{"IMPORTANT WARNING: submission delay is active",
                         "Submission delay is " + value +
                             " years at startup.\n\nDefault is 0, meaning no submission-delay rule. A value above 0 is "
                             "only a historical aid, e.g. for 433 Eros, and can change winner decisions."};
}

std::string sync_positions_explanation(bool on, std::string_view lang) {
  if (german(lang)) {
    return std::string("Gleiche Stelle setzen ist jetzt ") + (on ? "aktiv" : "aus") +
           ".\n\nWenn die Einstellung aktiv ist, sind Cursor- und Zeilenposition von Eingabefenster, "
           "WAMO-Ausgabefenster und Tabellenfenster verknüpft: Ein Klick auf eine Beobachtung oder das Bewegen zu "
           "ihr in einer Ansicht wählt die passende Zeile in den anderen Ansichten aus und hebt sie blau hervor.\n\n"
           "Schalten Sie die Einstellung aus, wenn die automatischen Sprünge stören.";
  }
  return std::string("Set same position is now ") + (on ? "enabled" : "off") +
         ".\n\nWhen it is on, the cursor or row position of the input window, the WAMO output window and the table "
         "window is linked: clicking or moving to an observation in one view selects and highlights the matching "
         "row in the other views in blue.\n\nTurn it off if the automatic jumps disturb your work.";
}

std::string mpec_enrichment_explanation(bool on, std::string_view lang) {
  if (german(lang)) {
    return std::string("MPEC-Zusatzdaten sind jetzt ") + (on ? "aktiv" : "aus") +
           ".\n\nWenn die Einstellung aktiv ist, versuchen MPEC-Downloads zusätzlich, Objektdetails von MPC und SBX "
           "zu lesen. Das hilft, die entpackte Objektbezeichnung im Titel des Eingabefensters vor der Issue-Zeit "
           "anzuzeigen.\n\nWenn MPC oder SBX nicht erreichbar sind, werden die MPEC-Beobachtungen trotzdem geladen.";
  }
  return std::string("MPEC extra data is now ") + (on ? "on" : "off") +
         ".\n\nWhen it is on, MPEC downloads also try to read object details from MPC and SBX. This helps to show "
         "the unpacked object designation in the input-window title before the issue time.\n\nIf MPC or SBX cannot "
         "be reached, the MPEC observations are still loaded.";
}

}  // namespace vemora::inspector
