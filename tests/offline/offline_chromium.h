// SPDX-License-Identifier: BSD-3-Clause
#pragma once

namespace vemora::testing_support {

// What a headless Chromium needs to stay off the network while it renders a
// file: it resolves no name at all (a test's pages are files and loopback
// addresses), and starts none of its background services (component,
// extension and safe-browsing updates, sign-in, translation), which ask
// public hosts as soon as the browser starts.
inline constexpr const char* CHROMIUM_OFFLINE_FLAGS[] = {
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost",
    "--disable-background-networking",
};

}  // namespace vemora::testing_support
