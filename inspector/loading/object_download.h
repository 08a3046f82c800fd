// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>
#include <QString>

#include "inspector/core/loading/object_fetch.h"

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class MpecContext;
class UpdateCheck;

// The Download button: an object's observations from the MPC object page,
// following its download links, with the NEOCP/PCCP loader as fall-back; an
// MPEC named in the number field goes to the MPEC context instead. Refused
// while the update check blocks.
class ObjectDownload : public QObject {
  Q_OBJECT

 public:
  ObjectDownload(InspectorContext& context, InputPanel& input, MpecContext& mpec, UpdateCheck& update,
                 QWidget* window);

  void _download_object_data();

 private:
  void finish(const QString& number, ObjectDownloadResult result);

  InspectorContext& context_;
  InputPanel& input_;
  MpecContext& mpec_;
  UpdateCheck& update_;
  QWidget* window_;
};

}  // namespace vemora::inspector
