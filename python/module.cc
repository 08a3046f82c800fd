// SPDX-License-Identifier: BSD-3-Clause
#include <pybind11/pybind11.h>

#include "python/bindings.h"
#include "python/py_errors.h"
#include "python/py_values.h"
#include "python/run_channel.h"
#include "python/run_result.h"

// Sets up the extension at import: the datetime API is loaded first, since later date conversions
// depend on it, then the error translators, the result type and finally the functions that scripts
// call are registered.
PYBIND11_MODULE(_vemora, module) {
  using namespace vemora::python;
  namespace py = pybind11;
  module.doc() = "The compiled part of the package vemora; use the package, not this module.";
  import_datetime_api();
  register_error_translators();
  install_interruptible_sleep();
  bind_run_result(module);
  // atexit handlers run before the interpreter drops what is left.
  py::module_::import("atexit").attr("register")(py::cpp_function([] { results_outlive_the_process(); }));
  bind_check(module);
  bind_loaders(module);
}
