// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QObject>

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class MpecContext;
class RunControl;
class Workspace;

// The titles of the three panels, from what is shown in them: the input's
// observations with the MPEC object and its issue time, the WAMO output's
// valid returns, the table's oppositions and objects. Also refreshes the
// MPEC status line, which counts the table's object groups.
class PanelTitles : public QObject {
  Q_OBJECT

 public:
  PanelTitles(InspectorContext& context, Workspace& workspace, const InputPanel& input, MpecContext& mpec,
              const RunControl& run, QObject* parent);

  void update();

 private:
  InspectorContext& context_;
  Workspace& workspace_;
  const InputPanel& input_;
  MpecContext& mpec_;
  const RunControl& run_;
};

}  // namespace vemora::inspector
