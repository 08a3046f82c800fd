// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "inspector/core/run/discoverer_check.h"
#include "sources/observatory_codes.h"

namespace vemora::inspector {

class InputPanel;
class InspectorContext;
class ResultTable;
class RunControl;
class TableFooter;

// After a run over an MPC object download, compares the WAMO winner with the
// discoverer the object page names, and lets the table footer blink red with
// both sides while they disagree, until the result views are cleared.
class DiscovererCheck : public QObject {
  Q_OBJECT

 public:
  DiscovererCheck(InspectorContext& context, RunControl& run_control, const InputPanel& input, ResultTable& table,
                  QObject* parent = nullptr);

  void _update_mpc_wamo_footer_blink();
  void _cancel_mpc_wamo_footer_blink();

  bool blinking() const { return payload_.has_value(); }
  const std::optional<DiscovererMismatch>& payload() const { return payload_; }
  const QString& hover_text() const { return hover_text_; }

  // Observatory names for the station inference; tests hand in their own.
  std::function<ObservatoryCodes()> station_names;

 signals:
  // The footer's hover text; empty: its normal tooltip again.
  void hover_text_changed(const QString& text);

 private:
  void tick();

  InspectorContext& context_;
  RunControl& run_control_;
  const InputPanel& input_;
  TableFooter& footer_;
  QTimer timer_;
  std::optional<DiscovererMismatch> payload_;
  bool showing_mpc_ = false;
  QString hover_text_;
};

}  // namespace vemora::inspector
