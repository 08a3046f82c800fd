// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/download_error_box.h"

#include "inspector/context/inspector_context.h"
#include "inspector/core/input/download_errors.h"

namespace vemora::inspector {

// Reports a failed download in two forms: the exception's representation with its source goes to
// the log first, then a text formatted in the current language goes to the error box. The box is
// opened by show_download_error_text, which callers with a finished text can use directly.
void show_download_error(InspectorContext& context, QWidget* parent, std::exception_ptr error, const QString& source) {
  context._log("download error: source=" + source +
               " error=" + QString::fromStdString(error_representation(error)));
  show_download_error_text(context, parent,
                           QString::fromStdString(_format_download_exception(error, source.toStdString(),
                                                                             context.language().toStdString())));
}

void show_download_error_text(InspectorContext& context, QWidget* parent, const QString& text) {
  context.dialogs().error(parent, context._t("input", "download_error_title"), text);
}

}  // namespace vemora::inspector
