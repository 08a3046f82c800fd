// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/context/log_file.h"

#include <fstream>

namespace vemora::inspector {
namespace {

// Names, creates and appends to the log file. init chooses the folder and stores the path under
// the mutex; log and path read it under the same mutex, so lines logged before init are dropped.
bool create_empty(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out);
}

}  // namespace

QString log_file_name(const QDateTime& now) {
  return "vemora_gui_" + now.toString("yyyyMMdd_HHmmss") + ".log";
}

QString log_line(const QString& message, const QDateTime& now) {
  return "[" + now.toString("yyyy-MM-ddTHH:mm:ss") + "] " + message + "\n";
}

std::optional<std::filesystem::path> LogFile::init(const std::filesystem::path& root, const QDateTime& now,
                                                   const std::filesystem::path& temp_folder) {
  std::lock_guard lock(mutex_);
  const std::string name = log_file_name(now).toStdString();
  std::error_code ec;
  std::filesystem::path folder = root / "logs";
  std::filesystem::create_directories(folder, ec);
  // Creating the file is part of the test: a logs folder that exists but refuses new files also
  // leads to the temporary folder.
  if (!ec && create_empty(folder / name)) {
    path_ = folder / name;
  } else if (create_empty(temp_folder / name)) {
    path_ = temp_folder / name;
  } else {
    // Clears the path of an earlier init too, after which log returns at once.
    path_.reset();
  }
  return path_;
}

void LogFile::log(const QString& message, const QDateTime& now) {
  std::lock_guard lock(mutex_);
  if (!path_) return;
  // Opened anew for each line, so closing flushes the text before the mutex is released.
  std::ofstream out(*path_, std::ios::binary | std::ios::app);
  if (!out) return;
  const QByteArray line = log_line(message, now).toUtf8();
  out.write(line.constData(), line.size());
}

std::optional<std::filesystem::path> LogFile::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

}  // namespace vemora::inspector
