#pragma once

#include <string>

namespace vemora::net {

// libcurl and the thirty libraries behind it are loaded on the first HTTP
// request, not at program start: most runs of our programs never reach the
// network, and loading them cost more than the rest of a short run. The
// curl_* functions of this build forward to the loaded library.
//
// Empty when libcurl is (or could be) loaded; otherwise why it could not be.
const std::string& curl_load_error();

}  // namespace vemora::net
