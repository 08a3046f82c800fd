// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <memory>

#include <QObject>
#include <QString>

class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InspectorContext;

// The daily look for a newer published version and the gate that refuses
// runs and downloads once a newer one has been out for the grace period.
// The check is a background job of the application that touches only the
// state file and the log: closing the window leaves it writing the state
// file alone, ending the program calls it off.
class UpdateCheck : public QObject {
  Q_OBJECT

 public:
  // Schedules the daily check.
  UpdateCheck(InspectorContext& context, QWidget* window);
  ~UpdateCheck() override;

  void _daily_update_check_if_due();
  void _run_update_check_background();
  // The gate alone, without the dialog; never fails.
  bool _update_required_blocking();
  void _show_update_required_dialog();
  // What Run and Download ask: the gate, and the dialog when it blocks.
  bool gate_blocks();

  std::filesystem::path _update_state_path() const;
  void set_default_program(std::shared_ptr<DefaultProgram> program);

 signals:
  // A background check has written its state (not emitted once this object is gone).
  void check_finished();

 private:
  InspectorContext& context_;
  QWidget* window_;
  std::shared_ptr<DefaultProgram> default_program_;
};

}  // namespace vemora::inspector
