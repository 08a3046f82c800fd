// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

namespace vemora::inspector {

struct AdesLineIdentifiers;

// What a run reads from the input: the input text handed over whole (it is
// cut into lines on the worker), or, when the text is blank, the lines of
// the file the file field names; the ADES notice that leads the output; and
// the identifiers of loaded ADES records, which their lines are asked by.
class RunInput {
 public:
  virtual ~RunInput() = default;
  virtual bool is_blank() const = 0;
  virtual QString input_text() const = 0;
  // The input text's lines, else the file field's.
  virtual std::vector<std::string> input_lines() const = 0;
  virtual QString ades_notice() const = 0;
  virtual std::shared_ptr<const AdesLineIdentifiers> ades_identifiers() const { return nullptr; }
};

}  // namespace vemora::inspector
