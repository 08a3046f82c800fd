// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class MpecContext;
class RunControl;
struct AdesLineIdentifiers;
struct PreparedFile;

// The Load and Select buttons of the file row: reads a file or an address
// as a background job (ADES files converted to obs80, with their report),
// asks whether it joins an active MPEC context, puts the text into the
// input and asks for a run. A load during a run asks to drop the run first.
class FileLoad : public QObject {
  Q_OBJECT

 public:
  FileLoad(InspectorContext& context, InputPanel& input, MpecContext& mpec, RunControl& run, QWidget* window);

  void _load_file();
  void _browse_file();

 signals:
  // What the WAMO output view shows while the file is read.
  void status_text(const QString& text);
  // The user agreed to drop the running analysis for the file.
  void abandon_run_wanted();

 private:
  void finish(const QString& path, PreparedFile prepared);
  void put_into_input(const QString& path, std::string content, std::size_t lines, std::size_t non_empty,
                      std::shared_ptr<const AdesLineIdentifiers> ades_identifiers);

  InspectorContext& context_;
  InputPanel& input_;
  MpecContext& mpec_;
  RunControl& run_;
  QWidget* window_;
};

}  // namespace vemora::inspector
