// SPDX-License-Identifier: BSD-3-Clause
#include "python/py_values.h"

#include <datetime.h>

#include <chrono>
#include <variant>

namespace vemora::python {
namespace {

// Turns C++ values into Python objects: JSON trees by recursion, progress events by the type each
// variant holds, and times through the datetime C API. The GIL must be held throughout.
// import_datetime_api must have succeeded before a date function is called, because they all go
// through the pointer it sets. Date texts are checked for their shape before their digits are
// read.
template <typename Json>
py::object convert(const Json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return py::none();
    case nlohmann::json::value_t::boolean: return py::bool_(value.template get<bool>());
    case nlohmann::json::value_t::number_integer: return py::int_(value.template get<long long>());
    // Unsigned numbers have their own case because those above the range of long long would change
    // value if read as signed.
    case nlohmann::json::value_t::number_unsigned: return py::int_(value.template get<unsigned long long>());
    case nlohmann::json::value_t::number_float: return py::float_(value.template get<double>());
    case nlohmann::json::value_t::string: {
      const auto& text = value.template get_ref<const std::string&>();
      // Page texts need not be UTF-8; a bad byte must not lose the whole row.
      PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
      if (str == nullptr) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(str);
    }
    case nlohmann::json::value_t::array: {
      py::list list(value.size());
      std::size_t i = 0;
      for (const auto& item : value) list[i++] = convert(item);
      return list;
    }
    case nlohmann::json::value_t::object: {
      py::dict dict;
      for (const auto& [key, item] : value.items()) dict[py::str(key)] = convert(item);
      return dict;
    }
    // Binary and discarded values, which have no case above, become None.
    default: return py::none();
  }
}

// Reads count decimal digits from position at, or gives -1 at the first other character:
// digits("2027-01-03", 5, 2) is 1. The range is not checked against the text, so callers match the
// pattern first.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A '9' in the pattern stands for any digit, and every other character for itself. Only the shape
// is tested: "2027-13-01" matches "9999-99-99".
bool matches_pattern(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i]) return false;
  }
  return true;
}

// Takes over a new reference from a C API call. It must directly follow that call, as null means
// that a Python error is pending.
py::object steal_or_throw(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(object);
}

}  // namespace

void import_datetime_api() {
  PyDateTime_IMPORT;
  // The macro reports failure only by leaving the pointer null with a Python error set.
  if (PyDateTimeAPI == nullptr) throw py::error_already_set();
}

py::object json_to_python(const nlohmann::json& value) { return convert(value); }
py::object json_to_python(const nlohmann::ordered_json& value) { return convert(value); }

py::dict progress_event_dict(const ProgressEvent& event) {
  py::dict dict;
  for (const auto& [key, value] : event) {
    py::object item = std::visit(
        [](const auto& v) -> py::object {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, long long>) return py::int_(v);
          else if constexpr (std::is_same_v<T, double>) return py::float_(v);
          else if constexpr (std::is_same_v<T, bool>) return py::bool_(v);
          else if constexpr (std::is_same_v<T, std::string>) return py::str(v);
          else return py::object();
        },
        value);
    // A variant type not listed above gives a null object, and its key is left out of the dict.
    if (item) dict[py::str(key)] = std::move(item);
  }
  return dict;
}

py::object utc_datetime(const UtcTime& value) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
  // before the epoch gives 1969-12-31 and 23:59:59.
  const auto day = floor<days>(value);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> time{value - day};
  return steal_or_throw(PyDateTimeAPI->DateTime_FromDateAndTime(
      static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
      static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
      static_cast<int>(time.subseconds().count()), PyDateTime_TimeZone_UTC, PyDateTimeAPI->DateTimeType));
}

py::object instant_text_to_datetime(std::string_view text) {
  // The six-digit fraction is required, so "2027-01-03T10:15:00Z" gives None. A text of the right
  // shape with an impossible value, such as month 13, raises the error datetime sets.
  if (!matches_pattern(text, "9999-99-99T99:99:99.999999Z")) return py::none();
  return steal_or_throw(PyDateTimeAPI->DateTime_FromDateAndTime(
      digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2), digits(text, 11, 2), digits(text, 14, 2),
      digits(text, 17, 2), digits(text, 20, 6), PyDateTime_TimeZone_UTC, PyDateTimeAPI->DateTimeType));
}

py::object date_text_to_date(std::string_view text) {
  if (!matches_pattern(text, "9999-99-99")) return py::none();
  return steal_or_throw(
      PyDateTimeAPI->Date_FromDate(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2), PyDateTimeAPI->DateType));
}

}  // namespace vemora::python
