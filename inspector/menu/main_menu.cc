// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/menu/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/core/table/table_filters.h"
#include "inspector/core/workspace/workspace_model.h"
#include "inspector/settings/settings_commands.h"

namespace vemora::inspector {

// Builds the menu bar from a table of definitions and keeps it in step with the shared context.
// _build_main_menu() creates the actions and records each with its definition in entry_of_;
// refresh() walks that map to set enabled states and check marks. The constructor only connects
// signals, so the menus appear with the first call of _build_main_menu() or the first change of
// language. A triggered entry runs a feature by name, changes a setting or calls what action_for()
// found for it.
MainMenu::MainMenu(InspectorContext& context, SettingsCommands& settings, QMenuBar* bar, MainMenuCommands commands,
                   bool developer_entry, QObject* parent)
    : QObject(parent),
      context_(context),
      settings_(settings),
      bar_(bar),
      commands_(std::move(commands)),
      definition_(main_menu_definition(developer_entry)) {
  // Concerns torn down after the bar may still unregister their features.
  connect(bar, &QObject::destroyed, this, [this] {
    // The bar owns the menus and their actions, so these raw pointers must go when it does.
    menus_.clear();
    entries_.clear();
    entry_of_.clear();
  });
  connect(&context_, &InspectorContext::features_changed, this, [this] { refresh(); });
  connect(&context_, &InspectorContext::language_changed, this, [this] { _build_main_menu(); });
  // The restore may have changed every setting the menu shows.
  connect(&context_, &InspectorContext::layout_restored, this, [this] { refresh(); });
  connect(&context_, &InspectorContext::font_changed, this, [this] {
    if (bar_) bar_->setFont(context_.text_font());
    for (QMenu* menu : menus_) menu->setFont(context_.text_font());
  });
}

void MainMenu::_build_main_menu() {
  if (!bar_) return;
  bar_->clear();
  // Later, not now: the rebuild may be asked for from inside one of these menus.
  for (QMenu* menu : menus_) menu->deleteLater();
  // The old actions live until the event loop deletes them. Emptying the maps now keeps refresh()
  // from reaching them afterwards.
  menus_.clear();
  entries_.clear();
  entry_of_.clear();

  const std::string lang = context_.language().toStdString();
  for (const MenuDefinition& definition : definition_) {
    auto* menu = new QMenu(QString::fromStdString(menu_text("labels", definition.key, lang)), bar_);
    menu->setObjectName(QString::fromStdString(definition.key));
    menu->setFont(context_.text_font());
    bar_->addMenu(menu);
    menus_.push_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { refresh(); });
    QActionGroup* filters = nullptr;
    for (const MenuEntry& entry : definition.entries) {
      if (entry.kind == MenuEntryKind::kSeparator) {
        menu->addSeparator();
        continue;
      }
      QString label = QString::fromStdString(menu_text(entry.section, entry.key, lang));
      // The part after the tab is only displayed in the shortcut column; no key is bound here.
      if (!entry.shortcut_text.empty()) label += "\t" + QString::fromStdString(entry.shortcut_text);
      QAction* action = menu->addAction(label);
      const QString key = QString::fromStdString(entry.key);
      action->setObjectName(key);
      entries_[key] = action;
      entry_of_[action] = entry;
      switch (entry.kind) {
        case MenuEntryKind::kCheck:
          action->setCheckable(true);
          // Uses triggered, not toggled, because refresh() calls setChecked(), which must not
          // write the setting back.
          connect(action, &QAction::triggered, this, [this, key](bool checked) { settings_.set_check(key, checked); });
          break;
        case MenuEntryKind::kFilter: {
          if (!filters) {
            // Created at the first filter entry of a menu, so the filter entries of that menu
            // exclude one another.
            filters = new QActionGroup(menu);
            filters->setExclusive(true);
          }
          action->setCheckable(true);
          filters->addAction(action);
          const QString mode = QString::fromStdString(entry.filter_mode);
          connect(action, &QAction::triggered, this, [this, mode] { choose_filter(mode); });
          break;
        }
        default:
          if (!entry.feature.empty()) {
            const QString feature = QString::fromStdString(entry.feature);
            // The feature is looked up by name at the click, so it may be registered after the
            // menu was built.
            connect(action, &QAction::triggered, this, [this, feature] { context_.run_feature(feature); });
          } else if (auto command = action_for(entry)) {
            connect(action, &QAction::triggered, this, [command] { command(); });
          }
          break;
      }
    }
  }
  bar_->setFont(context_.text_font());
  refresh();
}

void MainMenu::refresh() {
  if (!bar_) return;
  const std::string mode = effective_table_filter_mode(context_.settings());
  for (auto& [action, entry] : entry_of_) {
    action->setEnabled(available(entry));
    if (entry.kind == MenuEntryKind::kCheck) {
      action->setChecked(settings_.check_state(QString::fromStdString(entry.key)));
    } else if (entry.kind == MenuEntryKind::kFilter) {
      action->setChecked(entry.filter_mode == mode);
    }
  }
}

QAction* MainMenu::entry(const QString& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

bool MainMenu::available(const MenuEntry& entry) const {
  // A feature name decides before the kind does, so even a check entry that has one waits for its
  // registration.
  if (!entry.feature.empty()) return context_.has_feature(QString::fromStdString(entry.feature));
  if (entry.kind == MenuEntryKind::kCheck) return true;
  // The cast is needed because action_for() hands out functions that capture a non-const this; the
  // lookup itself changes nothing.
  return static_cast<bool>(const_cast<MainMenu*>(this)->action_for(entry));
}

// Looks for the key among the settings commands, then the panel titles, then the window's own
// commands; the first match wins. An empty function means that the entry has nothing to run.
std::function<void()> MainMenu::action_for(const MenuEntry& entry) {
  const QString key = QString::fromStdString(entry.key);
  if (SettingsCommands::has_command(key)) return [this, key] { settings_.run_command(key); };
  for (const auto& panel : PANEL_DEFINITIONS) {
    if (entry.key != panel.title_label) continue;
    if (!commands_.show_panel) return {};
    const QString panel_key = panel.key;
    return [this, panel_key] { commands_.show_panel(panel_key); };
  }
  // The map holds pointers, so only the command that matches is copied. That command may itself be
  // empty.
  const std::map<std::string, std::function<void()>*> window_commands{
      {"run", &commands_.run},
      {"exit", &commands_.exit},
      {"about", &commands_.about},
      {"timeline_window", &commands_.show_timeline},
      {"hide_all_windows", &commands_.fit_windows},
      {"show_all_windows", &commands_.show_all_windows},
      {"arrange_windows_evenly", &commands_.arrange_windows_evenly},
  };
  auto it = window_commands.find(entry.key);
  return it == window_commands.end() ? std::function<void()>() : *it->second;
}

void MainMenu::choose_filter(const QString& mode) {
  // The mode is stored before the feature runs, because the feature is passed no mode.
  _set_table_filter(context_.settings(), mode.toStdString());
  context_.save_layout();
  context_.run_feature(features::APPLY_TABLE_FILTER);
  refresh();
}

}  // namespace vemora::inspector
