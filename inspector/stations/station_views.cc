// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/stations/station_views.h"

#include <chrono>

#include <QDateTime>
#include <QWidget>
#include <QUrl>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/reports/report_files.h"
#include "inspector/core/stations/station_list_page.h"

namespace vemora::inspector {

// Serves the observatory data to the window: names by code, a refresh of the cache and an HTML
// page of stations without longitude. The constructor fills three replaceable functions with the
// real cache calls and registers two commands that run on this object. A failed refresh, read or
// write ends its command with a dialog, while a failed name load is only logged. Lookup and
// refresh share names_ and names_loaded_, so a successful refresh also spares the lookup its own
// load.
StationViews::StationViews(InspectorContext& context, QWidget* window)
    : QObject(window), context_(context), window_(window), default_program_(std::make_shared<DefaultProgram>()) {
  load_station_names = [] { return get_observatory_codes(false, std::chrono::seconds(5)); };
  refresh_metadata = [] { return fetch_observatory_metadata(std::chrono::seconds(30)); };
  read_metadata = [] { return get_observatory_metadata(false, std::chrono::seconds(20)); };
  context_.register_feature(features::STATION_CACHE_REFRESH, [this] { _refresh_station_cache(); });
  context_.register_feature(features::STATIONS_MISSING_LONGITUDE, [this] { _show_stations_without_longitude(); });
}

StationViews::~StationViews() = default;

// Must not be null: showing the page calls it without a check.
void StationViews::set_default_program(std::shared_ptr<DefaultProgram> program) {
  default_program_ = std::move(program);
}

const ObservatoryCodes& StationViews::_station_name_lookup() {
  if (!names_loaded_) {
    // Set before the attempt, so a failed load is not repeated at each lookup; the names then stay
    // empty until a refresh succeeds.
    names_loaded_ = true;
    try {
      names_ = load_station_names();
    } catch (const std::exception& e) {
      names_.clear();
      context_._log(QString("Station names unavailable: %1").arg(e.what()));
    }
  }
  return names_;
}

void StationViews::_refresh_station_cache() {
  const std::string lang = context_.language().toStdString();
  ObservatoryMetadata stations;
  try {
    stations = refresh_metadata();
  } catch (const std::exception& e) {
    context_._log(QString("Station cache refresh failed: %1").arg(e.what()));
    context_.dialogs().error(window_, context_._t("dialogs", "io_error_title"),
                             QString::fromStdString(station_cache_refresh_error_text(e.what(), lang)));
    return;
  }
  // Reached only on success; a failed refresh has returned above and leaves the earlier names in
  // use.
  names_ = station_names_from_metadata(stations);
  names_loaded_ = true;
  // Emitted once names and flag are both set, because a listener may call _station_name_lookup()
  // at once and must get the new names.
  emit station_names_changed();
  const std::string text =
      station_cache_refreshed_text(station_cache_counts(stations), get_station_cache_path().string(), lang);
  context_._log(QString("Station cache refreshed: %1 codes").arg(stations.size()));
  context_.dialogs().information(window_, context_._t("labels", "station_cache_refresh"),
                                 QString::fromStdString(text));
}

void StationViews::_show_stations_without_longitude() {
  const std::string lang = context_.language().toStdString();
  const QString error_title = context_._t("dialogs", "io_error_title");
  ObservatoryMetadata stations;
  try {
    stations = read_metadata();
  } catch (const std::exception& e) {
    context_.dialogs().error(window_, error_title, QString::fromStdString(station_cache_read_error_text(e.what(), lang)));
    return;
  }
  const std::string generated = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
  const std::string html = stations_without_longitude_html(stations_without_longitude(stations), lang, generated,
                                                           get_station_cache_path().string());
  std::filesystem::path path;
  std::string write_error;
  // Failure can come as an exception or as a returned text; both end up in write_error, and empty
  // means the page was written.
  try {
    path = reports_folder() / STATIONS_WITHOUT_LONGITUDE_FILE;
    write_error = write_report_file(path, html);
  } catch (const std::exception& e) {
    write_error = e.what();
  }
  // A page that could not be written is not opened: the old file, if any,
  // would show stale stations as if they were current.
  if (!write_error.empty()) {
    context_._log(QString("Station list not written: %1").arg(QString::fromStdString(write_error)));
    context_.dialogs().error(window_, context_._t("dialogs", "save_error_title"),
                             QString::fromStdString(write_error));
    return;
  }
  // Set only after a successful write, so a failure keeps the path of the previous page.
  last_page_path_ = path;
  const QString title = QString::fromStdString(stations_without_longitude_title(lang));
  const QString shown_path = QString::fromStdString(path.string());
  // A non-empty answer means the page did not open. It is on disk all the same, so the box names
  // its path.
  if (!default_program_->open(QUrl::fromLocalFile(shown_path)).isEmpty())
    context_.dialogs().information(window_, title, title + "\n\n" + shown_path);
}

}  // namespace vemora::inspector
