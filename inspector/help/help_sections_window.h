// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "inspector/core/help/help_document.h"
#include "inspector/core/help/help_texts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace vemora::inspector {

class DefaultProgram;
class InspectorContext;

// A searchable window of help sections (the comprehensive help with the
// winner flow diagram, or the FAQ without it) that exports itself as an HTML
// page into the reports folder. Its close box and Exit button close it; the
// owner forgets it on closed() and Qt deletes it.
class HelpSectionsWindow : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    QString title;
    std::vector<HelpSection> sections;
    std::optional<WinnerFlow> flow;
    std::string html_file;  // name inside the reports folder
  };

  HelpSectionsWindow(InspectorContext& context, Content content, std::shared_ptr<DefaultProgram> default_program,
                     QWidget* main_window);

  // Marks every occurrence of `text` in the view and scrolls to the first.
  void search(const QString& text);
  // Moves to the match after the current one, from the last back to the first.
  void show_next_match();
  // Writes the page; no box.
  WrittenPage export_html() const;
  void _save_as_html();
  void _open_in_browser();
  // Restores from the minimised state, raises and focuses.
  void bring_to_front();

  QLineEdit* search_field() const { return search_; }
  QTextEdit* text_view() const { return view_; }
  const std::vector<std::pair<int, int>>& matches() const { return matches_; }
  const std::string& html_file() const { return content_.html_file; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();
  // The path of the written page, or nothing once the failure was shown.
  std::optional<QString> write_page_or_report();
  void apply_marks();
  void scroll_to_match(int index);

  InspectorContext& context_;
  Content content_;
  std::shared_ptr<DefaultProgram> default_program_;
  QLabel* search_label_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTextEdit* view_ = nullptr;
  std::vector<std::pair<int, int>> matches_;
  int current_match_ = -1;
};

}  // namespace vemora::inspector
