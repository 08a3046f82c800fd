// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

#include <algorithm>

namespace vemora::inspector {

// Gathers the section tables into one list and finds a text in it by section, then by key. The
// list is a function-local static, built on the first call and shared by later ones. A found
// pointer leads into the array that the table's span views, not into a copy.
const std::vector<MessageTable>& message_tables() {
  static const std::vector<MessageTable> tables{input_messages(),   mpec_messages(),     run_messages(),
                                                table_messages(),   reports_messages(),  settings_messages(),
                                                window_messages(),  help_messages(),     summary_messages(),
                                                fields_messages()};
  return tables;
}

const TableText* find_message_text(std::string_view section, std::string_view key) {
  for (const MessageTable& table : message_tables()) {
    if (section != table.section) continue;
    auto it = std::find_if(table.texts.begin(), table.texts.end(),
                           [key](const TableText& text) { return key == text.key; });
    // The first table with the section name decides, so a missing key gives null here without
    // trying further tables.
    return it == table.texts.end() ? nullptr : &*it;
  }
  return nullptr;
}

}  // namespace vemora::inspector
