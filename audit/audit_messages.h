// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audit/backward_audit.h"

namespace vemora::audit {

inline constexpr const char* AUDIT_WINDOW_TITLE = "Vemora Rückwärts-Audit";
inline constexpr const char* FIRST_DIFFERENCE_TITLE = "Erster Unterschied";
inline constexpr const char* STATUS_READY = "Bereit.";
inline constexpr const char* STATUS_ERROR = "Fehler";
inline constexpr const char* STATUS_PAUSED = "Pausiert. Mit Fortsetzen weiterlaufen lassen.";
inline constexpr const char* STATUS_RESUMED = "Fortgesetzt ...";
inline constexpr const char* RESULT_NONE_YET = "Noch kein Unterschied gefunden.";
inline constexpr const char* RESULT_SEARCHING = "Suche läuft ...";
inline constexpr const char* RESULT_NO_DIFFERENCE = "Keine unterschiedlichen Stationscodes im geprüften Bereich gefunden.";
inline constexpr const char* ALREADY_RUNNING_TEXT = "Der Audit läuft bereits.";
inline constexpr const char* NO_REPORT_TEXT = "Noch kein Report vorhanden.";
inline constexpr const char* BUTTON_START = "Start";
inline constexpr const char* BUTTON_PAUSE = "Pause";
inline constexpr const char* BUTTON_RESUME = "Fortsetzen";
inline constexpr const char* BUTTON_OPEN_REPORT = "Report öffnen";
inline constexpr const char* RESULT_LINE_COLOR = "#8b0000";
inline constexpr const char* FUTURE_ROW_FOREGROUND = "#ffffff";
inline constexpr const char* FUTURE_ROW_BACKGROUND = "#b00020";
inline constexpr int POLL_INTERVAL_MS = 150;

struct DifferenceColumn {
  const char* heading;
  int width;
};

inline constexpr std::array<DifferenceColumn, 6> DIFFERENCE_COLUMNS = {{
    {"Objekt", 90},
    {"MPC-Annahme", 260},
    {"WAMO-Annahme", 260},
    {"Vergleichsbasis", 260},
    {"SBX", 260},
    {"WAMO-Grund", 360},
}};

// One line of the difference table: its six cells and whether it is drawn
// as a future-date warning (white on dark red).
struct DifferenceLine {
  std::array<std::string, 6> cells;
  bool future_warning = false;
};

DifferenceLine difference_line(const compare::ComparisonRow& row);

// "Objekt {object}: MPC {code} {name} gegen WAMO {code} {name}".
std::string _difference_message(const compare::ComparisonRow& row);

// What the worker tells the window.
struct AuditMessage {
  enum class Kind { kStatus, kError, kDone };
  Kind kind = Kind::kStatus;
  std::string text;                   // status and error
  std::optional<AuditResult> result;  // done
};

// Worker produces, window consumes; nothing else is shared but the pause flag.
class AuditMessageQueue {
 public:
  void push(AuditMessage message);
  // Everything queued so far, oldest first.
  std::vector<AuditMessage> take_all();

 private:
  std::mutex mutex_;
  std::deque<AuditMessage> messages_;
};

// What the window shows for one message; unset parts stay as they are.
struct WindowUpdate {
  enum class Box { kNone, kInformation, kError };
  std::optional<std::string> status;
  std::optional<std::string> result_line;
  std::vector<DifferenceLine> rows;  // added to the table in this order
  std::optional<std::filesystem::path> report_path;
  bool audit_ended = false;  // done or error: the worker is gone
  Box box = Box::kNone;
  std::string box_title;
  std::string box_text;
};

WindowUpdate window_update(const AuditMessage& message);

}  // namespace vemora::audit
