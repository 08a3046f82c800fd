#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The input concern: the number and file fields with their histories, the
// input text of the input panel, and everything that puts text into it.
class InputPanel : public QObject {
  Q_OBJECT

 public:
  InputPanel(InspectorContext& context, QWidget* window);
  ~InputPanel() override;

  // The rows of the control bar and the input panel's content; the window
  // places them.
  QHBoxLayout* build_number_row(QWidget* bar);
  QHBoxLayout* build_file_row(QWidget* bar);
  void build_input_frame(QFrame* content);
  void relabel();

  // Histories.
  void _update_history_widgets();

  // Non-empty input lines, or the count a chunked load left until the user edits.
  int observation_count() const;
  // The width the input panel needs for its longest line, at least `minimum`.
  int content_width_limit(int minimum) const;
  QPlainTextEdit* input_text() const { return input_text_; }
  QComboBox* number_entry() const { return number_entry_; }
  QComboBox* file_entry() const { return file_entry_; }

 signals:
  void download_requested();

 private:
  void on_text_changed();

  InspectorContext& context_;
  QWidget* window_;
  QTimer input_change_timer_;

  QLabel* number_label_ = nullptr;
  QComboBox* number_entry_ = nullptr;
  QPushButton* number_download_ = nullptr;
  QLabel* file_label_ = nullptr;
  QComboBox* file_entry_ = nullptr;
  QPushButton* file_browse_ = nullptr;
  QPushButton* file_load_ = nullptr;
  QGroupBox* input_frame_ = nullptr;
  QLabel* input_hint_ = nullptr;
  QPlainTextEdit* input_text_ = nullptr;
};

}  // namespace vemora::inspector
