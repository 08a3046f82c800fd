// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QObject>

#include "sources/observatory_codes.h"

class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InspectorContext;

// The observatory code cache as the window shows it: the station names of
// the tooltips, the refresh with its summary box and the page of stations
// without longitude. Registers "station_cache_refresh" and
// "stations_missing_longitude" for the Settings menu.
class StationViews : public QObject {
  Q_OBJECT

 public:
  StationViews(InspectorContext& context, QWidget* window);
  ~StationViews() override;

  // Code to name, loaded on first use and kept until a refresh replaces it.
  const ObservatoryCodes& _station_name_lookup();
  void _refresh_station_cache();
  void _show_stations_without_longitude();

  // The page last written, empty before.
  const std::filesystem::path& last_page_path() const { return last_page_path_; }
  void set_default_program(std::shared_ptr<DefaultProgram> program);

  // Seams over the observatory cache; tests answer them without a network.
  std::function<ObservatoryCodes()> load_station_names;
  std::function<ObservatoryMetadata()> refresh_metadata;
  std::function<ObservatoryMetadata()> read_metadata;

 signals:
  void station_names_changed();

 private:
  InspectorContext& context_;
  QWidget* window_;
  std::shared_ptr<DefaultProgram> default_program_;
  ObservatoryCodes names_;
  bool names_loaded_ = false;
  std::filesystem::path last_page_path_;
};

}  // namespace vemora::inspector
