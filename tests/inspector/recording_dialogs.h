#pragma once

#include <vector>

#include <QString>

#include "inspector/dialogs.h"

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

}  // namespace vemora::inspector::testing
