#pragma once

#include <vector>

#include <QString>

#include "inspector/dialogs.h"

namespace vemora::inspector::testing {

// Records every box and dialog instead of showing it, and answers questions
// from `answers` (yes once they run out) and file dialogs with `file_to_choose`.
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

  void information(QWidget*, const QString& title, const QString& text) override {
    shown.push_back({"information", title, text});
  }
  void warning(QWidget*, const QString& title, const QString& text) override {
    shown.push_back({"warning", title, text});
  }
  void error(QWidget*, const QString& title, const QString& text) override { shown.push_back({"error", title, text}); }
  DialogAnswer ask_yes_no(QWidget*, const QString& title, const QString& text) override {
    return answer("question", title, text);
  }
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
    const DialogAnswer next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
};

}  // namespace vemora::inspector::testing
