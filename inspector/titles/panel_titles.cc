// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/titles/panel_titles.h"

#include <chrono>
#include <optional>

#include <QDateTime>

#include "inspector/context/inspector_context.h"
#include "inspector/core/titles/panel_titles.h"
#include "inspector/input/input_panel.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/run/run_control.h"
#include "inspector/workspace/workspace.h"

namespace vemora::inspector {

// Works out the three panel titles afresh from the current state of the other components, which
// are held by reference and must outlive this object. Nothing is cached and no signal is connected
// here, so update() has to be called after a change to the input, the MPEC, the run or the
// language.
PanelTitles::PanelTitles(InspectorContext& context, Workspace& workspace, const InputPanel& input, MpecContext& mpec,
                         const RunControl& run, QObject* parent)
    : QObject(parent), context_(context), workspace_(workspace), input_(input), mpec_(mpec), run_(run) {}

void PanelTitles::update() {
  const QString& lang = context_.language();
  // Stays empty when the MPEC state has no issue time; otherwise it is built in UTC from whole
  // milliseconds.
  std::optional<QDateTime> issue;
  if (const auto& time = mpec_.state().issue_time)
    issue = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count(), Qt::UTC);
  workspace_.set_panel_title("input_window",
                             input_panel_title(workspace_.panel_base_title("input_window"), lang,
                                               input_.observation_count(), mpec_._format_mpec_object_for_title(), issue));
  mpec_._update_mpec_status_line();
  std::optional<int> found;
  std::optional<TableCounts> counts;
  // Without rows both values stay empty rather than zero, which keeps "no run yet" distinct from a
  // run that found nothing.
  if (run_.rows()) {
    found = run_._found_return_count();
    counts = run_.table_counts();
  }
  workspace_.set_panel_title("wamo_result_window",
                             result_panel_title(workspace_.panel_base_title("wamo_result_window"), lang, found));
  workspace_.set_panel_title("output_window", table_panel_title(workspace_.panel_base_title("output_window"), lang, counts));
}

}  // namespace vemora::inspector
