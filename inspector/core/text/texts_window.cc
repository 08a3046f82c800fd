// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the window shell, the workspace, the update check and the help windows.
constexpr TableText TEXTS[] = {
    {"title_observation", "observation", "Beobachtung"},
    {"title_observations", "observations", "Beobachtungen"},
    {"title_object", " - Object: {object}", " - Objekt: {object}"},
    {"title_valid_return", "valid return", "gültige Rückgabe"},
    {"title_valid_returns", "valid returns", "gültige Rückgaben"},
    {"title_opposition", "opposition", "Opposition"},
    {"title_oppositions", "oppositions", "Oppositionen"},
    {"title_object_count", "object", "Objekt"},
    {"title_object_counts", "objects", "Objekte"},
    {"about_title", "About", "Info"},
    {"about_text",
     "Vemora\nVersion: {version}\nVersion date: {date}\nExecutable: {executable}",
     "Vemora\nVersion: {version}\nVersionsdatum: {date}\nAusführbare Datei: {executable}"},
    {"update_required_title", "Update required", "Update erforderlich"},
    {"update_required_text",
     "This Vemora version has been outdated for at least 60 days.\n\nPlease install the current version "
      "before continuing.\n\nDownload: {page}",
     "Diese Vemora-Version ist seit mindestens 60 Tagen nicht mehr aktuell.\n\nBitte installieren Sie die "
      "aktuelle Version, bevor Sie weiterarbeiten.\n\nDownload: {page}"},
    {"already_running",
     "Vemora is already running.\n\nOnly one instance is allowed.",
     "Vemora läuft bereits.\n\nEs ist nur eine Instanz erlaubt."},
    {"title_issue", " - Issue: {time} UT", " - Issue: {time} UT"},
};

}  // namespace

// Pairs the rows above with the section name "window". The key already_running also exists in the
// section "run" with another text, so a key needs its section to be unambiguous. Singular and
// plural are separate rows without a number in them, for example title_observation and
// title_observations, so the caller picks the form and adds the count. The 60 days in
// update_required_text are fixed text and do not follow the limit used by a check.
MessageTable window_messages() { return {"window", TEXTS}; }

}  // namespace vemora::inspector
