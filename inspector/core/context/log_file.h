// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>

namespace vemora::inspector {

// One log file per start: <root>/logs/vemora_gui_YYYYMMDD_HHMMSS.log, or the
// same name in the temporary folder when the log folder cannot be made.
// Writes are serialised so lines from the run and update threads never mix,
// and every write error is swallowed: logging must never hurt the window.
class LogFile {
 public:
  // Creates the empty file; returns its path, nothing when logging is off.
  std::optional<std::filesystem::path> init(const std::filesystem::path& root, const QDateTime& now,
                                            const std::filesystem::path& temp_folder);
  void log(const QString& message, const QDateTime& now);
  void log(const QString& message) { log(message, QDateTime::currentDateTime()); }
  std::optional<std::filesystem::path> path() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> path_;
};

QString log_file_name(const QDateTime& now);
QString log_line(const QString& message, const QDateTime& now);

}  // namespace vemora::inspector
