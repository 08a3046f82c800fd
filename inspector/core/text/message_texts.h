// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vemora::inspector {

// A text the window composes (a box, a status line, a line of a report) in
// both languages. These tables stand beside UI_TEXTS, one section per
// concern, and ui_text() looks both up by section and key.
struct TableText {
  const char* key;
  const char* en;
  const char* de;
};

struct MessageTable {
  const char* section;
  std::span<const TableText> texts;
};

// The sections, each table in its own file here: texts_<section>.cc.
MessageTable input_messages();
MessageTable mpec_messages();
MessageTable run_messages();
MessageTable table_messages();
MessageTable reports_messages();
MessageTable settings_messages();
MessageTable window_messages();
MessageTable help_messages();
MessageTable summary_messages();
MessageTable fields_messages();

const std::vector<MessageTable>& message_tables();
// Null when the section or the key is missing.
const TableText* find_message_text(std::string_view section, std::string_view key);

}  // namespace vemora::inspector
