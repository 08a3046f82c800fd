// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "inspector/core/table/table_counts.h"

namespace vemora::inspector {

// The panels' captions: the base caption with what the panel shows, as
// "Input window (12 observations) - Object: 2024 AB". Nothing is added for
// an empty panel; the table's counts are those of its "found" rows.
QString input_panel_title(const QString& base, const QString& lang, int observations, const QString& designation,
                          const std::optional<QDateTime>& issue_time_utc);
QString result_panel_title(const QString& base, const QString& lang, std::optional<int> valid_returns);
QString table_panel_title(const QString& base, const QString& lang, std::optional<TableCounts> counts);

}  // namespace vemora::inspector
