// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include <QObject>
#include <QString>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// What the transfers of one object download found; gathered on a worker thread.
struct ObjectDownloadResult {
  bool unknown = false;
  bool candidate = false;
  std::string page;
  std::string discovered_line;  // empty: the "pending" text
  std::string content;
  std::string origin = "mpc";
  std::string origin_label;
  std::string mpec_extra_info;
  bool keep_page = true;
  std::string pending_error;  // a failed link download, already formatted
  std::vector<std::string> log_lines;
};

// The Download button: an object's observations from the MPC object page,
// following its download links, with the NEOCP/PCCP loader as fall-back.
class ObjectDownload : public QObject {
  Q_OBJECT

 public:
  ObjectDownload(InspectorContext& context, InputPanel& input, QWidget* window);

  void _download_object_data();

  // The transfers of steps 6 to 10, for `value` (a normalised number or name).
  // Runs on a worker thread; throws on failures other than the link download.
  static ObjectDownloadResult fetch_object(const std::string& value, const std::string& lang);

 signals:
  // An MPEC reference in the number field: the MPEC context loads it.
  void mpec_download_requested(const QString& canonical_value);

 private:
  void finish(const QString& number, ObjectDownloadResult result);

  InspectorContext& context_;
  InputPanel& input_;
  QWidget* window_;
};

}  // namespace vemora::inspector
