// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>
#include <QUrl>

namespace vemora::inspector {

// Opening a file, folder or web address with the system's default program.
// Tests replace it with one that records what was asked and opens nothing.
class DefaultProgram {
 public:
  virtual ~DefaultProgram() = default;
  // The failure text, or empty when the system took the address.
  virtual QString open(const QUrl& url);
};

}  // namespace vemora::inspector
