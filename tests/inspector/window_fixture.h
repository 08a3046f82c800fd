#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>

#include "inspector/dialogs.h"
#include "inspector/input_panel.h"
#include "inspector/inspector_context.h"
#include "inspector/vemora_gui.h"
#include "tests/inspector/recording_dialogs.h"

namespace vemora::inspector::testing {

// A shown window with its own layout file whose boxes the script answers.
struct DialogWindow {
  QTemporaryDir dir;
  std::unique_ptr<VemoraGui> gui;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();

  DialogWindow() {
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "layout.json";
    gui = std::make_unique<VemoraGui>(std::vector<LayoutLocation>{{file, true}});
    QSignalSpy restored(gui.get(), &VemoraGui::layout_restored);
    gui->show();
    if (restored.isEmpty()) restored.wait(5000);
    gui->context().set_dialogs(dialogs);
  }
  InputPanel& input() { return gui->input_panel(); }
  InspectorContext& context() { return gui->context(); }
  QString text() { return input().input_text()->toPlainText(); }
};

}  // namespace vemora::inspector::testing
