// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <vector>

#include <QMainWindow>

#include "inspector/core/layout/layout_file.h"
#include "inspector/window_parts.h"

namespace vemora::inspector {

// The inspector window is the composition root: it builds the services, the
// shell and the workspace, creates one object per concern, wires them
// together and restores the layout, all in its constructor, which reads top
// to bottom. It owns nothing else: every state lives in a concern, and the
// concerns talk through their own interfaces and signals as wired here.
class VemoraGui : public QMainWindow {
  Q_OBJECT

 public:
  explicit VemoraGui(QWidget* parent = nullptr);
  // Tests pass their own layout locations so nothing lands beside the executable.
  explicit VemoraGui(std::vector<LayoutLocation> layout_locations, QWidget* parent = nullptr);
  ~VemoraGui() override;

  // For tests and the screenshot program.
  const WindowParts& parts() const { return *parts_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void wire();
  void on_close();

  // The concerns in the order they are built; they go in the reverse order,
  // the context last.
  std::unique_ptr<InspectorContext> context_;
  std::unique_ptr<WindowShell> shell_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<InputPanel> input_;
  std::unique_ptr<MpecContext> mpec_;
  std::unique_ptr<UpdateCheck> update_check_;
  std::unique_ptr<ResultTable> table_;
  std::unique_ptr<TableFilter> table_filter_;
  std::unique_ptr<RunControl> run_;
  std::unique_ptr<FileLoad> file_load_;
  std::unique_ptr<ObjectDownload> object_download_;
  std::unique_ptr<OriginalOutputWindow> original_output_;
  std::unique_ptr<TimelineWindow> timeline_;
  std::unique_ptr<StationSummaryWindow> station_summary_;
  std::unique_ptr<StationViews> stations_;
  std::unique_ptr<TableToolTips> table_tooltips_;
  std::unique_ptr<Reports> reports_;
  std::unique_ptr<CrossViewMarks> marks_;
  std::unique_ptr<PositionSync> position_sync_;
  std::unique_ptr<DiscovererCheck> discoverer_check_;
  std::unique_ptr<HelpWindows> help_;
  std::unique_ptr<SettingsCommands> settings_commands_;
  std::unique_ptr<MainMenu> menu_;
  std::unique_ptr<PanelTitles> titles_;
  std::unique_ptr<WindowLayout> layout_;
  std::unique_ptr<WindowParts> parts_;
  bool closing_ = false;
};

}  // namespace vemora::inspector
