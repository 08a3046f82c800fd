// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>

#include <pybind11/pybind11.h>

namespace vemora::python {

namespace py = pybind11;

// Loading the input failed, as the command line reports it: its exit code
// and the one line it prints. Raised in Python as vemora.LoadError.
struct LoadFailed {
  int exit_code = 0;
  std::string message;
};

// Inside a catch block around a loader: the exception in flight as the
// command line classifies it.
[[noreturn]] void rethrow_as_load_failure();

// LoadFailed as vemora.LoadError, file errors as OSError naming the file.
void register_error_translators();

}  // namespace vemora::python
