// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/ades.h"
#include "inspector/core/input/ades_line_identifiers.h"

namespace vemora::inspector {

// What reading the file field gave, before the window decides what to do with it.
struct SourceRead {
  std::string text;
  std::string effective_source;
  bool from_internet = false;
  std::vector<std::string> log_lines;
};

// Reads a file or an address of the file field: an explicit address, else
// the local file, else the addresses a schemaless value may mean. Runs on a
// worker thread; throws with the failure text.
SourceRead _read_input_source_text(const std::string& source);

// Everything of a file load that may take long, done on a worker thread:
// the read, rover lines dropped, ADES converted to obs80 with the records'
// own identifiers kept for the run, the final text counted.
struct PreparedFile {
  SourceRead read;
  int rover_dropped = 0;
  AdesConversion ades;  // .text is the text to load
  // The converted lines whose records WAMO is asked by their obsID or
  // trkSub; null when there are none. A record with an identifier but no
  // line of its own stands in the text as that identifier.
  std::shared_ptr<const AdesLineIdentifiers> ades_identifiers;
  std::size_t lines = 0;
  std::size_t non_empty = 0;
  std::size_t chars = 0;
};
// An address that answers with a web page holding no observation line would
// fill the input with markup; it is refused with a text in `lang`.
PreparedFile prepare_file(const std::string& source, const std::string& lang);

}  // namespace vemora::inspector
