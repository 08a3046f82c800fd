// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <pybind11/pybind11.h>

namespace vemora::python {

namespace py = pybind11;

// Each part of the module adds its functions.
void bind_check(py::module_& module);
void bind_loaders(py::module_& module);

}  // namespace vemora::python
