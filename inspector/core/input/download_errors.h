// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vemora::inspector {

// A transfer that ran out of time: the transport's time-out, or any error
// whose text says "timed out", "timeout" or "zeitüberschreitung" (any case).
bool is_timeout_error(const std::exception& error);

// The text a download error box shows: the time-out advice for a time-out,
// else the error's own text. `source` names what was downloaded.
std::string _format_download_exception(const std::exception& error, std::string_view source, std::string_view lang);
std::string _format_download_exception(std::exception_ptr error, std::string_view source, std::string_view lang);

// The error's kind and text for the log, as "HttpError(connection refused)".
std::string error_representation(const std::exception& error);
std::string error_representation(std::exception_ptr error);
// The error's own text.
std::string error_text(std::exception_ptr error);

}  // namespace vemora::inspector
