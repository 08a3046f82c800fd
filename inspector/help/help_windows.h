// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "inspector/help/help_sections_window.h"

class QWidget;

namespace vemora::inspector {

class DefaultProgram;
class InspectorContext;

// The window's documentation: the quick-help box, the comprehensive help
// window (also F1 and the Help button) and the FAQ window, at most one of
// each. They are registered as the features "quick_help",
// "comprehensive_help" and "faq". A language switch closes both windows, as
// does closing the main window.
class HelpWindows : public QObject {
  Q_OBJECT

 public:
  HelpWindows(InspectorContext& context, QWidget* window);

  void _show_quick_help();
  void _show_help();
  void _show_faq();
  void _close_help_window();
  void _close_faq_window();

  // Null while the window is not open.
  HelpSectionsWindow* help_window() const { return help_window_; }
  HelpSectionsWindow* faq_window() const { return faq_window_; }
  void set_default_program(std::shared_ptr<DefaultProgram> program);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_sections_window(QPointer<HelpSectionsWindow>& slot, HelpSectionsWindow::Content content);

  InspectorContext& context_;
  QWidget* window_;
  std::shared_ptr<DefaultProgram> default_program_;
  QPointer<HelpSectionsWindow> help_window_;
  QPointer<HelpSectionsWindow> faq_window_;
};

}  // namespace vemora::inspector
