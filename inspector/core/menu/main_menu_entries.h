// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspector/core/context/settings.h"

namespace vemora::inspector {

enum class MenuEntryKind {
  kAction,     // runs the window's own command or a feature of another concern
  kCheck,      // shows and sets one yes/no setting
  kFilter,     // one of the exclusive table filter modes
  kSeparator,
};

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::kAction;
  // The text key in `section`; for a check entry also the name of its setting
  // handler, for a plain action the name of the window's command.
  std::string key;
  std::string section = "labels";
  // The feature another concern registers for this entry; empty when the
  // window or the settings commands carry it out themselves.
  std::string feature;
  std::string filter_mode;
  // Shown right of the label; the key binding itself lives elsewhere.
  std::string shortcut_text;
};

struct MenuDefinition {
  std::string key;  // text key of the menu title in "labels"
  std::vector<MenuEntry> entries;
};

// The menu bar in display order. The developer entry closes the Help menu
// only when `developer_entry` is set.
std::vector<MenuDefinition> main_menu_definition(bool developer_entry);

// The caption of an entry or menu in `lang` ("en" or "de"); a missing text
// gives the key, so a gap shows up instead of an empty entry.
std::string menu_text(std::string_view section, std::string_view key, std::string_view lang);

// The yes/no setting behind a check entry; nullptr for any other key.
bool* check_entry_setting(InspectorSettings& settings, std::string_view key);
const bool* check_entry_setting(const InspectorSettings& settings, std::string_view key);

}  // namespace vemora::inspector
