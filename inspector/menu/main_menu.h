// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "inspector/core/menu/main_menu_entries.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace vemora::inspector {

class InspectorContext;
class SettingsCommands;

// What the window itself does for the menu: its panels, runs, closing and
// the About box. A command left empty shows its entry disabled.
struct MainMenuCommands {
  std::function<void()> run;
  std::function<void(const QString& panel_key)> show_panel;
  std::function<void()> show_timeline;
  std::function<void()> fit_windows;
  std::function<void()> show_all_windows;
  std::function<void()> arrange_windows_evenly;
  std::function<void()> exit;
  std::function<void()> about;
};

// The menu bar: File, Window, Settings and Help in both languages. Entries of
// features other concerns carry out run them through the shared context and
// stay disabled until their feature is registered; check entries show the
// settings and the filter entries the table filter mode.
class MainMenu : public QObject {
  Q_OBJECT

 public:
  MainMenu(InspectorContext& context, SettingsCommands& settings, QMenuBar* bar, MainMenuCommands commands,
           bool developer_entry, QObject* parent);

  // Builds the whole bar in the current language, again on every change of
  // language; check states come from the settings, so they survive the rebuild.
  void _build_main_menu();
  // Enables entries by their features and sets the check marks from the settings.
  void refresh();

  const std::vector<QMenu*>& menus() const { return menus_; }
  // The entry of a text key; nullptr when the bar has none.
  QAction* entry(const QString& key) const;

 private:
  std::function<void()> action_for(const MenuEntry& entry);
  bool available(const MenuEntry& entry) const;
  void choose_filter(const QString& mode);

  InspectorContext& context_;
  SettingsCommands& settings_;
  QPointer<QMenuBar> bar_;
  MainMenuCommands commands_;
  std::vector<MenuDefinition> definition_;
  std::vector<QMenu*> menus_;
  std::map<QString, QAction*> entries_;
  std::map<QAction*, MenuEntry> entry_of_;
};

}  // namespace vemora::inspector
