// SPDX-License-Identifier: BSD-3-Clause
#include "audit/audit_messages.h"

#include <utility>

#include "audit/station_difference.h"

namespace vemora::audit {
namespace {

// Turns comparison rows and worker messages into the texts, table lines and dialog contents that
// the window shows. The worker pushes messages into the queue, the window takes them out in
// batches, and window_update maps a message to a WindowUpdate without touching the window itself.
// A finished audit sends its rows through difference_line and one of them through
// _difference_message. The mutex guards the queue; the other functions work on their arguments
// alone.
std::string joined(const compare::ComparisonRow& row, std::string_view first, std::string_view separator,
                   std::string_view second) {
  std::string text(row_field(row, first));
  text += separator;
  text += row_field(row, second);
  return text;
}

// The order of the names is the order of preference; the result is empty when none of the fields
// has text.
std::string_view first_non_empty(const compare::ComparisonRow& row, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (!row_field(row, name).empty()) return row_field(row, name);
  }
  return {};
}

// Read as the difference test reads it, so every row that entered the report
// for its future date is also drawn as one.
bool has_future_warning(const compare::ComparisonRow& row) {
  std::string_view value = row_field(row, "future_observation_warning");
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return value.size() == 3 && (value[0] | 0x20) == 'y' && (value[1] | 0x20) == 'e' && (value[2] | 0x20) == 's';
}

}  // namespace

DifferenceLine difference_line(const compare::ComparisonRow& row) {
  DifferenceLine line;
  line.future_warning = has_future_warning(row);
  line.cells[0] = row_field(row, "object");
  line.cells[1] = joined(row, "mpc_station_code", " ", "mpc_station_name");
  line.cells[2] = joined(row, "wamo_station", " ", "wamo_station_name");
  line.cells[3] = joined(row, "mpc_comparison_basis", ": ", "mpc_comparison_value");
  line.cells[4] = first_non_empty(row, {"sbx_discovery", "sbx_error", "sbx_object"});
  // A future-date row shows its detail after the prefix, or the WAMO reason when the detail is
  // empty. Other rows show the reason alone.
  line.cells[5] = line.future_warning
                      ? "OBS80-Zukunftsdatum: " +
                            std::string(first_non_empty(row, {"future_observation_detail", "wamo_reason"}))
                      : std::string(row_field(row, "wamo_reason"));
  return line;
}

std::string _difference_message(const compare::ComparisonRow& row) {
  return "Objekt " + std::string(row_field(row, "object")) + ": MPC " +
         joined(row, "mpc_station_code", " ", "mpc_station_name") + " gegen WAMO " +
         joined(row, "wamo_station", " ", "wamo_station_name");
}

void AuditMessageQueue::push(AuditMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

std::vector<AuditMessage> AuditMessageQueue::take_all() {
  std::lock_guard lock(mutex_);
  std::vector<AuditMessage> taken(std::make_move_iterator(messages_.begin()), std::make_move_iterator(messages_.end()));
  // Moving leaves the old elements in the deque, so they must be cleared under the same lock, or
  // the next call would hand them out again.
  messages_.clear();
  return taken;
}

WindowUpdate window_update(const AuditMessage& message) {
  WindowUpdate update;
  switch (message.kind) {
    case AuditMessage::Kind::kStatus:
      update.status = message.text;
      break;
    case AuditMessage::Kind::kError:
      // Rows and report path stay unset here, so an error leaves the table and an earlier report
      // path as they are.
      update.audit_ended = true;
      update.status = STATUS_ERROR;
      update.result_line = message.text;
      update.box = WindowUpdate::Box::kError;
      update.box_title = AUDIT_WINDOW_TITLE;
      update.box_text = message.text;
      break;
    case AuditMessage::Kind::kDone: {
      // Relies on result being set for kDone, as _worker_main does; dereferencing an empty
      // optional is undefined.
      const AuditResult& result = *message.result;
      update.audit_ended = true;
      update.report_path = result.report_path;
      update.status = "Fertig. Start " + std::to_string(result.start_number) + ", geprüft " +
                      std::to_string(result.checked) + ".";
      // Without differences there is no box and no row, but the report path above is still handed
      // over.
      if (result.differences.empty()) {
        update.result_line = RESULT_NO_DIFFERENCE;
        break;
      }
      for (const auto& row : result.differences) update.rows.push_back(difference_line(row));
      // run_backward_audit sets first_difference together with the first row, so the front row
      // serves as a fallback for a result filled in another way.
      const auto& first = result.first_difference ? *result.first_difference : result.differences.front();
      update.result_line = _difference_message(first);
      update.box = WindowUpdate::Box::kInformation;
      update.box_title = FIRST_DIFFERENCE_TITLE;
      update.box_text = *update.result_line;
      break;
    }
  }
  return update;
}

}  // namespace vemora::audit
