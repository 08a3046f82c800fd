// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <optional>
#include <string_view>

#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>

#include "base/time.h"
#include "engine/rows/progress.h"

namespace vemora::python {

namespace py = pybind11;

// Once per process, before any of the conversions below.
void import_datetime_api();

// null as None, numbers, texts, lists and objects as dicts in key order.
py::object json_to_python(const nlohmann::json& value);
py::object json_to_python(const nlohmann::ordered_json& value);

// A progress event as a dict; row snapshots are left out (the receiver gets
// the rows with the result).
py::dict progress_event_dict(const ProgressEvent& event);

// A UTC instant as a timezone-aware datetime (tzinfo=timezone.utc).
py::object utc_datetime(const UtcTime& value);

// "YYYY-MM-DDTHH:MM:SS.ffffffZ" as such a datetime, "YYYY-MM-DD" as a date;
// None for any other text.
py::object instant_text_to_datetime(std::string_view text);
py::object date_text_to_date(std::string_view text);

}  // namespace vemora::python
