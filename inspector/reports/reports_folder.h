// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InspectorContext;

// "Open reports folder": makes the folder when missing and opens it in the
// system's file manager; when either fails, a box names the folder.
class ReportsFolder : public QObject {
  Q_OBJECT

 public:
  ReportsFolder(InspectorContext& context, QWidget* window);
  ~ReportsFolder() override;

  void set_default_program(std::shared_ptr<DefaultProgram> program);
  void _open_reports_folder();

 private:
  InspectorContext& context_;
  QPointer<QWidget> window_;
  std::shared_ptr<DefaultProgram> default_program_;
};

}  // namespace vemora::inspector
