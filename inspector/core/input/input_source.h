// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// The file field's value begins with "http://", "https://" or "ftp://" (any case).
bool is_explicit_internet_source(std::string_view value);

// A host name with a dot and a path, or a "www."/"ftp." host, typed without a
// scheme: something that is no local path and may be an address.
bool looks_like_schemaless_internet_source(std::string_view value);

// The addresses to try, in order: the value itself when explicit; for a
// schemaless value "ftp://", "https://", "http://" in front when it begins
// with "ftp.", else "https://" and "http://"; none otherwise.
std::vector<std::string> internet_source_candidates(std::string_view value);

// A "file://" address as the local path it names; anything else unchanged.
std::string local_path_of(std::string_view value);

// The file as UTF-8 text: a byte-order mark dropped, bytes that do not decode
// replaced. Throws std::filesystem::filesystem_error when it cannot be read.
std::string read_local_text_file(const std::filesystem::path& path);

// Bytes from outside as text: a UTF-8 byte-order mark dropped, bad bytes replaced.
std::string decode_utf8_text(std::string_view bytes);

struct RoverFilterResult {
  std::string content;
  int dropped = 0;
};

// Drops every rover observation line; a final line break stays when the text
// ended with one and lines remain.
RoverFilterResult filter_rover_observation_content(std::string_view content);

// The report the file loader writes after converting ADES to obs80.
std::string ades_conversion_report_text(std::string_view path, std::size_t converted,
                                        const std::vector<std::string>& notes, std::string_view lang);

}  // namespace vemora::inspector
