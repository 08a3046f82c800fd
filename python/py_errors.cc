// SPDX-License-Identifier: BSD-3-Clause
#include "python/py_errors.h"

#include <filesystem>

#include "cli/input_loading.h"

namespace vemora::python {

void rethrow_as_load_failure() {
  const cli::LoadFailure failure = cli::classify_load_failure();
  throw LoadFailed{failure.exit_code, failure.message};
}

void register_error_translators() {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const LoadFailed& failure) {
      // The classes live in Python (vemora/_errors.py) so that they are
      // defined once, with their docstrings, for every raiser.
      py::object type = py::module_::import("vemora._errors").attr("LoadError");
      py::object error = type(failure.message, failure.exit_code);
      PyErr_SetObject(type.ptr(), error.ptr());
    } catch (const std::filesystem::filesystem_error& e) {
      py::object error = py::module_::import("builtins")
                             .attr("OSError")(e.code().value(), e.what(), e.path1().string());
      PyErr_SetObject(PyExc_OSError, error.ptr());
    }
  });
}

}  // namespace vemora::python
