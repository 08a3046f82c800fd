// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/context/default_program.h"

#include <QDesktopServices>

namespace vemora::inspector {

QString DefaultProgram::open(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return "no valid address: " + url.toString();
  if (!QDesktopServices::openUrl(url)) return "the system could not open " + url.toString();
  return {};
}

}  // namespace vemora::inspector
