// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QDate>
#include <QString>

#include <nlohmann/json.hpp>

namespace vemora::inspector {

inline constexpr int UPDATE_GRACE_DAYS = 60;
inline constexpr std::size_t UPDATE_INFO_MAX_BYTES = 20000;
inline constexpr std::chrono::milliseconds UPDATE_INFO_TIMEOUT{8000};
inline constexpr const char* UPDATE_STATE_FILE_NAME = "wamo_update_state.json";

// What the version-information text says: the date of the newest published
// version (none when its first non-blank line holds no valid date) and that
// line, trimmed.
struct UpdateInfo {
  std::optional<QDate> date;
  QString first_line;
};

// A whole-word 20YY-MM-DD (each separator "-" or "."), else a whole-word
// 20YYMMDD; the first such match decides, and an impossible calendar date
// gives none.
std::optional<QDate> _parse_update_date(const QString& text);
// Survives any bytes: reads at most UPDATE_INFO_MAX_BYTES, replaces what is
// not UTF-8 and drops a byte-order mark.
UpdateInfo update_info_from_bytes(std::string_view bytes);
// GET through the transport seam with the 8-second limit; throws
// std::runtime_error with the failure text when no usable answer came.
UpdateInfo _fetch_update_info(const std::string& url);

std::filesystem::path _update_state_path(const std::filesystem::path& root);

// A file nested deeper than the JSON reader's limit is set aside as
// "<name>.bad" and reads as empty, its error saying so.
struct UpdateStateRead {
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  QString error;  // empty unless the file existed but could not be read or parsed
};
UpdateStateRead _read_update_state(const std::filesystem::path& path);
// Replaces the file whole (creating its folder); the failure text naming the
// file, or empty. A failed write leaves the old file.
QString _write_update_state(const std::filesystem::path& path, const nlohmann::ordered_json& state);

// The local calendar date of an instant of the clock seam.
QDate local_date_of(std::chrono::sys_time<std::chrono::microseconds> instant);

bool update_check_due(const nlohmann::ordered_json& state, const QDate& today);

// The state after a check and the log line it writes. `failure` is set when
// fetching failed; `info` is used otherwise.
struct UpdateCheckOutcome {
  nlohmann::ordered_json state;
  QString log_line;
};
UpdateCheckOutcome apply_update_check(nlohmann::ordered_json state, const QDate& today, const UpdateInfo& info,
                                      const std::optional<QString>& failure, const QString& page_url);

// The whole check with its outside effects: fetch, decide, write, log. With
// no version-information address it only logs that it is off.
void _run_update_check(const std::filesystem::path& root, const QDate& today, const std::optional<std::string>& info_url,
                       const QString& page_url, const std::function<void(const QString&)>& log);

struct UpdateGateDecision {
  bool block = false;
  bool state_changed = false;  // the gate found the grace period over; the state must be written
  nlohmann::ordered_json state;
};
UpdateGateDecision update_gate(nlohmann::ordered_json state, const QDate& today);

// Whether the download page may go to the system's opener: an http or https
// address with a host. The address may come from the state file, which any
// program of the user can write; a file: address, a program's path or a
// scheme of some other program could start what the user never chose.
bool is_openable_update_page(const QString& url);
QString update_page_refused_log_line(const QString& url);

QString update_required_title(const QString& lang);
QString update_required_text(const QString& lang, const QString& page_url);
QString update_check_off_log_line();

}  // namespace vemora::inspector
