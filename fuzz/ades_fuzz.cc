// SPDX-License-Identifier: BSD-3-Clause
// Any bytes as ADES text: the conversion must neither crash nor hang, every
// line it returns must be a full obs80 line, a text no line of which can
// start records must convert to nothing, and the one-pass XML reader must
// find exactly the records a whole-document parse finds, refusing the same
// texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/ades.h"
#include "engine/formats/ades_fields.h"
#include "engine/formats/obs80.h"
#include "tests/engine/formats/ades_xml_reference.h"

namespace {

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every line kept passes the upload test, which the converter skips for
  // the lines it knows to pass.
  vemora::AdesConversion result;
  for (const auto style : {vemora::AdesLineStyle::MPC_TOOLS, vemora::AdesLineStyle::WAMO_QUERY}) {
    result = vemora::convert_ades_text_to_obs80(text, style);
    if (result.converted > 0) {
      std::size_t lines = 0;
      std::size_t start = 0;
      while (start <= result.text.size()) {
        std::size_t end = result.text.find('\n', start);
        if (end == std::string_view::npos) end = result.text.size();
        const std::string_view line = std::string_view(result.text).substr(start, end - start);
        if (characters(line) != 80 || !vemora::is_likely_upload_obs80_line(line)) __builtin_trap();
        ++lines;
        start = end + 1;
      }
      if (lines != result.converted) __builtin_trap();
    } else if (result.text != text) {
      __builtin_trap();
    }
  }
  // A text none of whose lines (split at LF) can start records converts to
  // nothing: callers skip the conversion on that ground.
  bool may_start = false;
  for (std::size_t start = 0; start <= text.size() && !may_start;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    may_start = vemora::may_start_ades_records(text.substr(start, end - start));
    start = end + 1;
  }
  if (!may_start && (result.converted > 0 || !result.notes.empty())) __builtin_trap();
  // The XML reader runs even when the PSV reader already found records.
  for (const vemora::AdesRecord& record : vemora::_ades_xml_rows(text)) {
    for (const auto style : {vemora::AdesLineStyle::WAMO_QUERY, vemora::AdesLineStyle::MPC_TOOLS}) {
      const auto line = vemora::_format_ades_obs80_line(record, style);
      if (line && characters(*line) != 80) __builtin_trap();
    }
  }
  std::vector<vemora::testing_support::XmlFields> ours;
  const bool accepted = vemora::ades_detail::visit_xml_records(
      text, [&](std::span<const vemora::ades_detail::FieldView> fields, std::size_t place) {
        vemora::testing_support::XmlFields record;
        for (const auto& field : fields) record.emplace_back(std::string(field.name), std::string(field.value));
        ours.insert(ours.begin() + static_cast<std::ptrdiff_t>(place), std::move(record));
      });
  const auto reference = vemora::testing_support::reference_xml_records(text);
  if (accepted != reference.has_value()) __builtin_trap();
  if (accepted && ours != *reference) __builtin_trap();
  return 0;
}
