// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <exception>

#include <QString>

class QWidget;

namespace vemora::inspector {

class InspectorContext;

// The box of a failed download or address read, its text as
// _format_download_exception gives it; the failure goes to the log too.
void show_download_error(InspectorContext& context, QWidget* parent, std::exception_ptr error,
                         const QString& source = "Download");
// The box for an error already formatted.
void show_download_error_text(InspectorContext& context, QWidget* parent, const QString& text);

}  // namespace vemora::inspector
