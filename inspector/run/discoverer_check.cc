// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/run/discoverer_check.h"

#include <chrono>
#include <exception>

#include "inspector/context/inspector_context.h"
#include "inspector/input/input_panel.h"
#include "inspector/run/run_control.h"
#include "inspector/table/result_table.h"
#include "inspector/table/table_footer.h"

namespace vemora::inspector {
namespace {

constexpr int FOOTER_BLINK_MS = 2000;
constexpr auto STATION_NAMES_TIMEOUT = std::chrono::seconds(5);
const char* const MISMATCH_STYLE = "color: #c00000; background-color: #fff0f0;";

}  // namespace

DiscovererCheck::DiscovererCheck(InspectorContext& context, RunControl& run_control, const InputPanel& input,
                                 ResultTable& table, QObject* parent)
    : QObject(parent), context_(context), run_control_(run_control), input_(input), footer_(table.footer()) {
  // Default source, which can be replaced from outside before a run finishes. It is called
  // directly while run_finished is being handled, so the timeout limits how long the lookup may
  // take.
  station_names = [] { return get_observatory_codes(false, STATION_NAMES_TIMEOUT); };
  timer_.setInterval(FOOTER_BLINK_MS);
  connect(&timer_, &QTimer::timeout, this, &DiscovererCheck::tick);
  connect(&run_control_, &RunControl::run_finished, this, &DiscovererCheck::_update_mpc_wamo_footer_blink);
  connect(&table, &ResultTable::cleared, this, &DiscovererCheck::_cancel_mpc_wamo_footer_blink);
}

// Cancels first, so each early return below leaves the footer normal instead of blinking with the
// previous run's result. A comparison needs a source page, at least one row and a winner.
void DiscovererCheck::_update_mpc_wamo_footer_blink() {
  _cancel_mpc_wamo_footer_blink();
  const std::string& page = input_.source_page();
  const SharedRows& rows = run_control_.rows();
  if (page.empty() || !rows || rows->empty()) return;
  // The winner is chosen by input line, which is why the row-to-line mapping is passed along with
  // the rows.
  const auto winner_index = first_winner_in_input_order(*rows, run_control_.row_lines().input_line_by_row);
  if (!winner_index) return;
  const WamoMatchRow& winner = (*rows)[static_cast<std::size_t>(*winner_index)];

  DiscovererFacts facts;
  try {
    // Two levels of failure: if the station names cannot be had, the comparison goes on with an
    // empty list; if reading the page fails, the check is logged and given up.
    ObservatoryCodes names;
    try {
      names = station_names ? station_names() : ObservatoryCodes{};
    } catch (const std::exception&) {
      names.clear();
    }
    read_mpc_discoverer(facts, page, *rows, names);
  } catch (const std::exception& error) {
    context_._log(QString("MPC/WAMO footer comparison failed: %1").arg(QString::fromUtf8(error.what())));
    return;
  }
  // read_mpc_discoverer has filled in the page's side of `facts`; these two lines add the WAMO
  // side, and both must be there before comparing.
  facts.wamo_code = wamo_station_code(winner);
  facts.wamo_day = wamo_observation_day(winner);
  payload_ = compare_discoverer(facts, context_.language().toStdString());
  // No payload means there is no mismatch to show, so the timer is not started.
  if (!payload_) return;

  hover_text_ = QString::fromStdString(payload_->hover_text);
  emit hover_text_changed(hover_text_);
  // tick() flips the flag before drawing, so starting from false shows the MPC text first. The
  // direct call shows it at once: MPC at 0 ms, WAMO at 2000 ms, MPC again at 4000 ms.
  showing_mpc_ = false;
  tick();
  timer_.start();
}

void DiscovererCheck::tick() {
  if (!payload_) return;
  showing_mpc_ = !showing_mpc_;
  footer_.show_mismatch(QString::fromStdString(showing_mpc_ ? payload_->mpc_text : payload_->wamo_text), MISMATCH_STYLE);
}

void DiscovererCheck::_cancel_mpc_wamo_footer_blink() {
  timer_.stop();
  // Remembered before the reset, because the footer is refreshed only if a mismatch was really
  // showing. This method also runs at the start of each check, when there is often nothing to
  // undo.
  const bool was_blinking = payload_.has_value();
  payload_.reset();
  showing_mpc_ = false;
  footer_.end_mismatch();
  // Emits only when there was a text to take back, so repeated cancels stay silent.
  if (!hover_text_.isEmpty()) {
    hover_text_.clear();
    emit hover_text_changed(hover_text_);
  }
  if (was_blinking) footer_.refresh();
}

}  // namespace vemora::inspector
