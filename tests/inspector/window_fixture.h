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

namespace vemora::inspector::testing {

// Answers every question at once from a script and remembers what was shown.
class RecordingDialogs : public Dialogs {
 public:
  struct Shown {
    QString kind;
    QString title;
    QString text;
  };
  std::vector<Shown> shown;
  std::vector<DialogAnswer> answers;
  QString file_to_choose;

  void information(QWidget*, const QString& title, const QString& text) override { shown.push_back({"information", title, text}); }
  void warning(QWidget*, const QString& title, const QString& text) override { shown.push_back({"warning", title, text}); }
  void error(QWidget*, const QString& title, const QString& text) override { shown.push_back({"error", title, text}); }
  DialogAnswer ask_yes_no(QWidget*, const QString& title, const QString& text) override { return answer("question", title, text); }
  DialogAnswer ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) override {
    return answer("question3", title, text);
  }
  QString open_file_name(QWidget*, const QString& title, const QString&) override {
    shown.push_back({"file_dialog", title, QString()});
    return file_to_choose;
  }

 private:
  DialogAnswer answer(const QString& kind, const QString& title, const QString& text) {
    shown.push_back({kind, title, text});
    if (answers.empty()) return DialogAnswer::kYes;
    DialogAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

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
