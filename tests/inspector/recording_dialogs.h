// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include <QString>

#include "inspector/context/dialogs.h"

namespace vemora::inspector::testing {

// Answers every box and input dialog at once from a script and remembers what
// was shown, so no test ever waits for a click. File dialogs choose
// `file_to_choose`.
class RecordingDialogs : public Dialogs {
 public:
  struct Shown {
    QString kind;
    QString title;
    QString text;
  };
  std::vector<Shown> shown;
  std::vector<DialogAnswer> answers;              // kYes when empty
  std::vector<std::optional<int>> integers;       // cancelled when empty
  std::vector<std::optional<double>> reals;       // cancelled when empty
  QString file_to_choose;                         // cancelled when empty
  QString file_to_save;                           // cancelled when empty
  // The filters the last file dialog offered.
  QString last_filters;
  // Initial value and minimum the last input dialog offered.
  double last_initial = -1;
  double last_minimum = -1;

  void information(QWidget*, const QString& title, const QString& text) override { record("information", title, text); }
  void warning(QWidget*, const QString& title, const QString& text) override { record("warning", title, text); }
  void error(QWidget*, const QString& title, const QString& text) override { record("error", title, text); }
  DialogAnswer ask_yes_no(QWidget*, const QString& title, const QString& text) override {
    record("question", title, text);
    return next(answers, DialogAnswer::kYes);
  }
  DialogAnswer ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) override {
    record("question3", title, text);
    return next(answers, DialogAnswer::kYes);
  }
  QString open_file_name(QWidget*, const QString& title, const QString& filters) override {
    record("file_dialog", title, QString());
    last_filters = filters;
    return file_to_choose;
  }
  QString save_file_name(QWidget*, const QString& title, const QString& filters, const QString&,
                         const QString&) override {
    record("save_dialog", title, QString());
    last_filters = filters;
    return file_to_save;
  }
  std::optional<int> ask_integer(QWidget*, const QString& title, const QString& prompt, int initial,
                                 int minimum) override {
    record("integer", title, prompt);
    last_initial = initial;
    last_minimum = minimum;
    return next(integers, std::optional<int>());
  }
  std::optional<double> ask_real(QWidget*, const QString& title, const QString& prompt, double initial,
                                 double minimum) override {
    record("real", title, prompt);
    last_initial = initial;
    last_minimum = minimum;
    return next(reals, std::optional<double>());
  }

  // Matches the whole text exactly, not a part of it, and ignores titles.
  bool any_text(const QString& text) const {
    return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.text == text; });
  }
  std::vector<Shown> of_kind(const QString& kind) const {
    std::vector<Shown> out;
    for (const auto& s : shown)
      if (s.kind == kind) out.push_back(s);
    return out;
  }

 private:
  void record(const QString& kind, const QString& title, const QString& text) { shown.push_back({kind, title, text}); }
  template <typename T>
  static T next(std::vector<T>& script, T fallback) {
    if (script.empty()) return fallback;
    T value = script.front();
    script.erase(script.begin());
    return value;
  }
};

}  // namespace vemora::inspector::testing
