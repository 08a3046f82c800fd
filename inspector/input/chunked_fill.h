// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vemora::inspector {

class InputText;
class InspectorContext;
class LoadProgressWindow;

// Puts a text into the input text in chunks, so the window keeps painting
// while 100,000 lines go in, with a progress window for large texts. A new
// fill cuts the running one short.
class ChunkedFill : public QObject {
  Q_OBJECT

 public:
  ChunkedFill(InspectorContext& context, InputText& input, QWidget* window, QObject* parent);
  ~ChunkedFill() override;

  // `follow_up` runs once the last line is in; `label` titles the progress window.
  void start(std::string content, std::function<void()> follow_up = {}, const QString& label = QString());
  bool filling() const { return job_.active; }
  LoadProgressWindow* progress_window() const;

 signals:
  // `done` of `total` lines are in.
  void chunk_inserted(int done, int total);
  // The last line is in.
  void fill_finished(int lines);
  // What the WAMO output view shows meanwhile.
  void status_text(const QString& text);
  void titles_changed();
  void fit_wanted();

 private:
  struct Job {
    bool active = false;
    std::string content;
    std::size_t total = 0;   // lines
    std::size_t done = 0;    // lines inserted
    std::size_t offset = 0;  // where the next line starts
    QString title;
    std::function<void()> follow_up;
    bool begun = false;
    bool previous_mark = false;
    int non_empty = 0;
  };
  void insert_next_chunk(unsigned generation);
  void finish(unsigned generation);
  void close_progress_window();

  InspectorContext& context_;
  InputText& input_;
  QWidget* window_;
  Job job_;
  unsigned generation_ = 0;
  QPointer<LoadProgressWindow> progress_window_;
};

}  // namespace vemora::inspector
