// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <QString>

namespace vemora::inspector {
struct WindowParts;
}  // namespace vemora::inspector

namespace vemora::inspector::testing {

// Hidden start options for the screenshot script: press Download for a value
// (an MPEC), picture the window once the run has ended and then the MPEC info
// window, and close.
struct MpecProbeRequest {
  QString download;
  QString shot_finished;
  QString shot_info;
};

void start_mpec_probe(const WindowParts& window, const MpecProbeRequest& request);

}  // namespace vemora::inspector::testing
