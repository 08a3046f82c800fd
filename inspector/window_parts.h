// SPDX-License-Identifier: BSD-3-Clause
#pragma once

class QMainWindow;

namespace vemora::inspector {

class CrossViewMarks;
class DiscovererCheck;
class FileLoad;
class HelpWindows;
class InputPanel;
class InspectorContext;
class MainMenu;
class MpecContext;
class ObjectDownload;
class OriginalOutputWindow;
class PanelTitles;
class PositionSync;
class Reports;
class ResultTable;
class RunControl;
class SettingsCommands;
class StationSummaryWindow;
class StationViews;
class TableFilter;
class TableToolTips;
class TimelineWindow;
class UpdateCheck;
class WindowLayout;
class WindowShell;
class Workspace;

// Every part of the window, as the window built them: what the tests and the
// screenshot program drive and look at. The window hands it out whole; it
// has no accessor per part.
struct WindowParts {
  QMainWindow& window;
  InspectorContext& context;
  WindowShell& shell;
  Workspace& workspace;
  WindowLayout& layout;
  InputPanel& input;
  MpecContext& mpec;
  UpdateCheck& update_check;
  ResultTable& table;
  TableFilter& table_filter;
  RunControl& run;
  FileLoad& file_load;
  ObjectDownload& object_download;
  OriginalOutputWindow& original_output;
  TimelineWindow& timeline;
  StationSummaryWindow& station_summary;
  StationViews& stations;
  TableToolTips& table_tooltips;
  Reports& reports;
  CrossViewMarks& marks;
  PositionSync& position_sync;
  DiscovererCheck& discoverer_check;
  HelpWindows& help;
  SettingsCommands& settings_commands;
  MainMenu& menu;
  PanelTitles& titles;
};

}  // namespace vemora::inspector
