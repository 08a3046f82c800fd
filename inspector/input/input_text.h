// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string>

#include <QFont>
#include <QObject>
#include <QString>
#include <QTimer>

#include "inspector/core/input/input_origins.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace vemora::inspector {

class InspectorContext;

// The input panel's text with the origin of each non-empty line. What the
// program puts in does not count as the user's edit; a paste marks its
// lines "manual". The line count and the width of the longest line are
// kept, so a large text is neither counted nor measured on every question.
class InputText : public QObject {
  Q_OBJECT

 public:
  InputText(InspectorContext& context, QObject* parent);
  ~InputText() override;

  void build(QFrame* content);
  void relabel();

  QPlainTextEdit* view() const { return view_; }
  QString text() const;
  // Nothing but blanks.
  bool is_blank() const;

  InputOrigins& origins() { return origins_; }
  const InputOrigins& origins() const { return origins_; }
  // Every non-empty line has an origin; lines beyond the known ones get `fallback`.
  void cover_origins(const QString& fallback);

  // Non-empty lines, or the count a fill left until the user edits.
  int observation_count() const;
  // The width the longest line needs, at least `minimum`.
  int content_width_limit(int minimum) const;

  // Replaces the text as the program does, not the user: nothing counts as edited.
  void replace(const std::string& content, InputOrigins origins);
  // Around a fill: while `programmatic`, changes are the program's; at the
  // end the fill tells what it put in.
  bool set_programmatic(bool programmatic);
  void filled(const std::string& content, int non_empty);

 signals:
  // The user changed the text.
  void edited();
  // A while after the user's last change, or after a paste: the titles
  // count again and the panel may need another width.
  void settled();
  // The user pasted text; its lines are "manual" now.
  void pasted();
  // A key moved the cursor or changed the text.
  void key_released();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ContentWidth {
    int width = 0;
    QFont font;
  };
  ContentWidth measure_content_width(const std::string& text) const;
  void on_text_changed();
  void on_pasted();

  InspectorContext& context_;
  QTimer change_timer_;
  InputOrigins origins_;
  std::optional<int> line_count_override_;
  mutable std::optional<int> observation_count_cache_;
  mutable std::optional<ContentWidth> content_width_cache_;
  bool programmatic_ = false;
  QGroupBox* frame_ = nullptr;
  QLabel* hint_ = nullptr;
  QPlainTextEdit* view_ = nullptr;
};

}  // namespace vemora::inspector
