// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/update/update_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include <QDateTime>
#include <QUrl>

#include "base/atomic_file.h"
#include "base/cancellation.h"
#include "base/json_read.h"
#include "inspector/core/context/set_aside_file.h"
#include "inspector/core/context/app_info.h"
#include "inspector/core/text/ui_texts.h"
#include "net/http.h"

namespace vemora::inspector {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Finds out whether a newer release exists by reading a date from the first non-blank line of a
// fetched text and comparing it with APP_VERSION_DATE. _run_update_check goes through the steps in
// order: read the JSON state, fetch, let apply_update_check work out the new state, write it back.
// update_gate later decides from that stored state alone, without the network, whether to block.
// The state file is thus the link between the two. The deciding functions take the day as a
// parameter and touch no files.
bool is_word_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The length is tested first, so callers may probe near or past the end of the text and simply get
// false.
bool digits_at(const QString& s, qsizetype at, qsizetype count) {
  if (at + count > s.size()) return false;
  for (qsizetype i = at; i < at + count; ++i)
    if (!is_ascii_digit(s[i])) return false;
  return true;
}

bool separator_at(const QString& s, qsizetype at) {
  return at < s.size() && (s[at] == QLatin1Char('-') || s[at] == QLatin1Char('.'));
}

// A date must stand alone as a word: "v2024-05-06" fails at its start and "2024-05-06T10" at its
// end, since letters, digits and underscores all join on.
bool word_starts(const QString& s, qsizetype at) { return at == 0 || !is_word_char(s[at - 1]); }
bool word_ends(const QString& s, qsizetype at) { return at >= s.size() || !is_word_char(s[at]); }

// Limits the years to 2000 to 2099, which keeps other eight-digit numbers from passing as dates.
bool starts_with_20(const QString& s, qsizetype at) {
  return at + 1 < s.size() && s[at] == QLatin1Char('2') && s[at + 1] == QLatin1Char('0');
}

// The first position of `matches`, as a left-to-right search finds it.
template <typename Match>
std::optional<QDate> first_match(const QString& s, Match matches) {
  // The first place with the right shape decides, even when it is no real day: "2024-13-01
  // 2024-05-06" gives nothing rather than the second date.
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (!word_starts(s, i) || !starts_with_20(s, i)) continue;
    if (auto fields = matches(s, i)) {
      const auto [y, m, d] = *fields;
      const QDate date(y, m, d);
      if (!date.isValid()) return std::nullopt;
      return date;
    }
  }
  return std::nullopt;
}

std::optional<std::tuple<int, int, int>> separated_at(const QString& s, qsizetype i) {
  // Offsets within "2024-05-06": year at 0, separators at 4 and 7, month at 5, day at 8, word end
  // at 10. The two separators need not be the same, so "2024-05.06" matches too.
  if (!digits_at(s, i, 4) || !separator_at(s, i + 4) || !digits_at(s, i + 5, 2) || !separator_at(s, i + 7) ||
      !digits_at(s, i + 8, 2) || !word_ends(s, i + 10))
    return std::nullopt;
  return std::tuple{s.mid(i, 4).toInt(), s.mid(i + 5, 2).toInt(), s.mid(i + 8, 2).toInt()};
}

std::optional<std::tuple<int, int, int>> compact_at(const QString& s, qsizetype i) {
  // Exactly eight digits: with a ninth, as in "202405061", the word does not end at offset 8 and
  // nothing matches.
  if (!digits_at(s, i, 8) || !word_ends(s, i + 8)) return std::nullopt;
  return std::tuple{s.mid(i, 4).toInt(), s.mid(i + 4, 2).toInt(), s.mid(i + 6, 2).toInt()};
}

QString iso(const QDate& date) { return date.toString(Qt::ISODate); }

std::optional<QDate> iso_date(const ordered_json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  // Admits only the plain yyyy-MM-dd length, so a date followed by a time is refused.
  if (text.size() != 10) return std::nullopt;
  const QDate date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
  if (!date.isValid()) return std::nullopt;
  return date;
}

void set_local_version(ordered_json& state) {
  state["local_version"] = APP_VERSION;
  state["local_version_date"] = iso(APP_VERSION_DATE).toStdString();
}

}  // namespace

// A separated date wins over a compact one wherever they stand: "20240101 2024-05-06" gives 6 May.
// first_match returns nothing both for no match and for an impossible date, so the loop searches
// again to tell the two apart before the compact form is tried.
std::optional<QDate> _parse_update_date(const QString& text) {
  if (auto date = first_match(text, separated_at)) return date;
  // An impossible separated date still stops the search: it was the date meant.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (word_starts(text, i) && starts_with_20(text, i) && separated_at(text, i)) return std::nullopt;
  return first_match(text, compact_at);
}

UpdateInfo update_info_from_bytes(std::string_view bytes) {
  // The cap is applied here as well as in the request, so it holds for bytes from any caller.
  if (bytes.size() > UPDATE_INFO_MAX_BYTES) bytes = bytes.substr(0, UPDATE_INFO_MAX_BYTES);
  QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // A byte order mark is not white space; trimmed() would leave it in first_line, which ends up in
  // the state and must hold only the text.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  UpdateInfo info;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) continue;
    // Only the first non-blank line counts. If it has no date, info.date stays empty and later
    // lines are not searched.
    info.first_line = trimmed;
    info.date = _parse_update_date(trimmed);
    break;
  }
  return info;
}

UpdateInfo _fetch_update_info(const std::string& url) {
  net::HttpRequest request;
  request.url = url;
  request.timeout = UPDATE_INFO_TIMEOUT;
  request.total_timeout = UPDATE_INFO_TIMEOUT;
  request.max_body_bytes = UPDATE_INFO_MAX_BYTES;
  const net::HttpResponse response = net::transport().send(request);
  // Anything outside 200 to 299 is thrown, for example as "HTTP Error 404: Not Found";
  // _run_update_check turns it into the recorded failure.
  if (response.status < 200 || response.status >= 300) {
    std::string text = "HTTP Error " + std::to_string(response.status);
    if (!response.reason.empty()) text += ": " + response.reason;
    throw std::runtime_error(text);
  }
  return update_info_from_bytes(response.body);
}

fs::path _update_state_path(const fs::path& root) { return root / UPDATE_STATE_FILE_NAME; }

UpdateStateRead _read_update_state(const fs::path& path) {
  UpdateStateRead result;
  std::error_code ec;
  // A missing file is the normal first start: the default state comes back without an error.
  if (!fs::exists(path, ec)) return result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = QString::fromStdString("cannot open " + path.string());
    return result;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // A value nested hundreds of thousands of levels deep would take the stack
  // with it when parsed or freed, at every start; the file goes aside.
  if (!json_nesting_within(text)) {
    const SetAside aside = set_aside_as_bad(path);
    std::string why = path.string() + " nests deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels; ";
    why += aside.error.empty() ? "set aside as " + aside.bad.string() : "could not be set aside: " + aside.error;
    result.error = QString::fromStdString(why);
    return result;
  }
  try {
    ordered_json parsed = ordered_json::parse(text);
    // JSON that parses but is no object, such as an array, is dropped without an error, because
    // the later code looks values up by key.
    if (parsed.is_object()) result.state = std::move(parsed);
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
  }
  return result;
}

QString _write_update_state(const fs::path& path, const ordered_json& state) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // The file is replaced only once its new text is complete, so the check
  // thread and the gate never see each other's half-written file, and a
  // full disk leaves the old one.
  try {
    // With the replace handler, invalid UTF-8 in a stored string is written as a replacement
    // character; the strict default would throw a type_error, which the catch below does not take.
    write_file_atomically(path, state.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n");
  } catch (const fs::filesystem_error& e) {
    return QString::fromStdString("cannot write " + path.string() + ": " + e.code().message());
  }
  return {};
}

QDate local_date_of(std::chrono::sys_time<std::chrono::microseconds> instant) {
  // The instant is in UTC but the day is the user's: 23:30 UTC already belongs to the next day in
  // a zone one hour ahead.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().date();
}

bool update_check_due(const ordered_json& state, const QDate& today) {
  auto it = state.find("last_checked_date");
  // Only an exact match with today's date means not due. A missing or non-string value is due, and
  // so is a later date left behind by a clock since put back.
  return !(it != state.end() && it->is_string() && it->get<std::string>() == iso(today).toStdString());
}

UpdateCheckOutcome apply_update_check(ordered_json state, const QDate& today, const UpdateInfo& info,
                                      const std::optional<QString>& failure, const QString& page_url) {
  UpdateCheckOutcome out;
  // Set before the branches, so a failed check counts for the day too and update_check_due answers
  // false until the date changes.
  state["last_checked_date"] = iso(today).toStdString();
  if (failure) {
    state["last_error"] = failure->toStdString();
    set_local_version(state);
    // Clears the flag only. An earlier last_remote_date stays in the state, so update_gate can
    // still block on it after a failed check.
    state["update_required"] = false;
    out.log_line = "update_check_failed: " + *failure;
  } else if (info.date && *info.date > APP_VERSION_DATE) {
    // Days since the remote date, not since it was first seen: remote 10 May and today 13 May give
    // 3. A remote date in the future counts as 0. The update becomes required on the day the age
    // reaches UPDATE_GRACE_DAYS.
    const qint64 age = std::max<qint64>(0, info.date->daysTo(today));
    const bool required = age >= UPDATE_GRACE_DAYS;
    state["last_remote_line"] = info.first_line.toStdString();
    state["last_remote_date"] = iso(*info.date).toStdString();
    set_local_version(state);
    state["update_page_url"] = page_url.toStdString();
    state["update_required"] = required;
    state["update_age_days"] = age;
    // Keeps the day from the first check that saw a newer release; later checks leave it alone
    // until one finds nothing newer and erases it.
    if (!state.contains("newer_first_seen_date")) state["newer_first_seen_date"] = iso(today).toStdString();
    out.log_line = QString("update_check: newer remote=%1 local=%2 age_days=%3 required=%4")
                       .arg(iso(*info.date), iso(APP_VERSION_DATE))
                       .arg(age)
                       .arg(required ? "True" : "False");
  } else {
    // Reached when the remote date is not after the local one and also when the line held no date.
    // Either way the old remote date is overwritten, so update_gate no longer ages it.
    state["last_remote_line"] = info.first_line.toStdString();
    state["last_remote_date"] = info.date ? iso(*info.date).toStdString() : std::string();
    set_local_version(state);
    state["update_required"] = false;
    state["update_age_days"] = 0;
    state.erase("newer_first_seen_date");
    out.log_line = QString("update_check: ok remote=%1 local=%2")
                       .arg(info.date ? iso(*info.date) : QString("none"), iso(APP_VERSION_DATE));
  }
  out.state = std::move(state);
  return out;
}

void _run_update_check(const fs::path& root, const QDate& today, const std::optional<std::string>& info_url,
                       const QString& page_url, const std::function<void(const QString&)>& log) {
  if (!info_url) {
    log(update_check_off_log_line());
    return;
  }
  const fs::path path = _update_state_path(root);
  UpdateStateRead read = _read_update_state(path);
  // An unreadable state is logged but does not stop the check, which goes on with the default
  // state and writes a new file.
  if (!read.error.isEmpty()) log("update_state_read_failed: " + read.error);
  UpdateInfo info;
  std::optional<QString> failure;
  try {
    info = _fetch_update_info(*info_url);
  } catch (const std::exception& e) {
    // Held back instead of logged at once: if the fetch broke off because of a cancellation, the
    // return below drops it and no failure is recorded.
    failure = QString::fromUtf8(e.what());
  }
  // A check called off while it fetched (the window closed) leaves the state as it was.
  if (cancellation_requested()) return;
  UpdateCheckOutcome outcome = apply_update_check(std::move(read.state), today, info, failure, page_url);
  log(outcome.log_line);
  const QString write_error = _write_update_state(path, outcome.state);
  if (!write_error.isEmpty()) log("update_state_write_failed: " + write_error);
}

UpdateGateDecision update_gate(ordered_json state, const QDate& today) {
  UpdateGateDecision decision;
  auto required = state.find("update_required");
  // A stored true decides by itself. Otherwise the stored remote date is aged against today, so
  // the grace period can run out between checks: one day short at the last check blocks the next
  // day, even offline.
  if (required != state.end() && required->is_boolean() && required->get<bool>()) {
    decision.block = true;
  } else if (auto remote = iso_date(state.value("last_remote_date", ordered_json())); remote && *remote > APP_VERSION_DATE) {
    const qint64 age = remote->daysTo(today);
    if (age >= UPDATE_GRACE_DAYS) {
      state["update_required"] = true;
      state["update_age_days"] = age;
      decision.block = true;
      // Nothing is written here; this tells the caller that the returned state differs from the
      // one passed in.
      decision.state_changed = true;
    }
  }
  decision.state = std::move(state);
  return decision;
}

bool is_openable_update_page(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  // A host is required, so text without a scheme or a path to a local file is refused before the
  // scheme is compared.
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString update_page_refused_log_line(const QString& url) {
  return "update_page_open_refused: not an http or https address: " + url;
}

QString update_required_title(const QString& lang) {
  return QString::fromStdString(ui_text(lang.toStdString(), "window", "update_required_title"));
}

QString update_required_text(const QString& lang, const QString& page_url) {
  return QString::fromStdString(
      ui_text(lang.toStdString(), "window", "update_required_text", {{"page", page_url.toStdString()}}));
}

QString update_check_off_log_line() {
  return "update_check: off, no version-information address (VEMORA_UPDATE_INFO_URL) is set";
}

}  // namespace vemora::inspector
