// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/update/update_check.h"

#include <optional>
#include <string>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "base/program_root.h"
#include "base/service_urls.h"
#include "base/time.h"
#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/background_jobs.h"
#include "inspector/core/update/update_check.h"

namespace vemora::inspector {

namespace {

// Two paths share one stored update state. A timer started by the constructor reads it and, when a
// check is due, runs that check as a background job that ends in check_finished. gate_blocks()
// reads it synchronously, lets update_gate decide and shows the dialog when the program is to be
// blocked. Problems with the state file are logged and do not block by themselves.
constexpr int DAILY_CHECK_DELAY_MS = 2500;

// The day changes at local midnight, not at midnight UTC; the due test, the check and the gate all
// use this same date.
QDate today() { return local_date_of(utc_now()); }

QString configured_page_url() { return QString::fromStdString(service_url(Service::kUpdatePage).value_or("")); }

}  // namespace

UpdateCheck::UpdateCheck(InspectorContext& context, QWidget* window)
    : context_(context), window_(window), default_program_(std::make_shared<DefaultProgram>()) {
  // Passing this as the context object cancels the call if the object is destroyed before the
  // delay is over.
  QTimer::singleShot(DAILY_CHECK_DELAY_MS, this, &UpdateCheck::_daily_update_check_if_due);
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::set_default_program(std::shared_ptr<DefaultProgram> program) {
  default_program_ = std::move(program);
}

std::filesystem::path UpdateCheck::_update_state_path() const {
  return inspector::_update_state_path(program_root());
}

void UpdateCheck::_daily_update_check_if_due() {
  UpdateStateRead read = _read_update_state(_update_state_path());
  // A read error is only logged; the due test then runs on whatever state the read returned.
  if (!read.error.isEmpty()) context_._log("update_state_read_failed: " + read.error);
  if (!update_check_due(read.state, today())) return;
  _run_update_check_background();
}

void UpdateCheck::_run_update_check_background() {
  const std::optional<std::string> info_url = service_url(Service::kUpdateInfo);
  if (!info_url) {
    context_._log(update_check_off_log_line());
    return;
  }
  // The check belongs to the application, not to the window: closing the
  // window leaves it writing the state file; ending the program calls it off.
  QPointer<UpdateCheck> self(this);
  // The job can outlive this object, so it captures copies and the shared log file, never this or
  // context_.
  application_jobs().start<bool>(
      QCoreApplication::instance(),
      [log = context_.shared_log_file(), root = program_root(), day = today(), url = *info_url,
       page = configured_page_url()] {
        _run_update_check(root, day, url, page, [&log](const QString& line) { log->log(line); });
        return true;
      },
      [self](TaskOutcome<bool>) {
        // self becomes null once the object is destroyed, and the finished job then reports to
        // nobody.
        if (self) emit self->check_finished();
      });
}

bool UpdateCheck::_update_required_blocking() {
  try {
    const std::filesystem::path path = _update_state_path();
    UpdateStateRead read = _read_update_state(path);
    if (!read.error.isEmpty()) context_._log("update_state_read_failed: " + read.error);
    UpdateGateDecision decision = update_gate(std::move(read.state), today());
    if (decision.state_changed) {
      // A failed write is logged, but the decision already made still stands for this start.
      const QString error = _write_update_state(path, decision.state);
      if (!error.isEmpty()) context_._log("update_state_write_failed: " + error);
    }
    return decision.block;
  } catch (const std::exception& e) {
    context_._log(QString("update_gate_failed: ") + e.what());
    // An exception in the gate lets the program go on instead of locking the user out.
    return false;
  }
}

void UpdateCheck::_show_update_required_dialog() {
  QString page = configured_page_url();
  if (page.isEmpty()) {
    // The address the check stored, when this start has none configured.
    const UpdateStateRead read = _read_update_state(_update_state_path());
    auto stored = read.state.find("update_page_url");
    // The type is tested first because get<std::string>() throws on a stored value that is not a
    // string.
    if (stored != read.state.end() && stored->is_string()) page = QString::fromStdString(stored->get<std::string>());
  }
  const QString lang = context_.language();
  context_.dialogs().error(window_, update_required_title(lang), update_required_text(lang, page));
  // The dialog has been shown by now even without a page; only opening the page is skipped.
  if (page.isEmpty()) {
    context_._log("update_page_open_failed: no download page address is set (VEMORA_UPDATE_PAGE_URL)");
    return;
  }
  // Applies to a configured address as well as to a stored one: a page that fails this test is
  // logged and not opened.
  if (!is_openable_update_page(page)) {
    context_._log(update_page_refused_log_line(page));
    return;
  }
  const QString failure = default_program_->open(QUrl(page.trimmed()));
  if (!failure.isEmpty()) context_._log("update_page_open_failed: " + failure);
}

bool UpdateCheck::gate_blocks() {
  if (!_update_required_blocking()) return false;
  _show_update_required_dialog();
  return true;
}

}  // namespace vemora::inspector
