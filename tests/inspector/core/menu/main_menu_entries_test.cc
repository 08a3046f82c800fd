// SPDX-License-Identifier: BSD-3-Clause
#include <QTest>

#include <string>
#include <vector>

#include "inspector/core/menu/main_menu_entries.h"
#include "tests/inspector/test_registry.h"

using namespace vemora::inspector;

namespace {

// "-" stands for a separator.
std::vector<std::string> labels_of(const MenuDefinition& menu, const std::string& lang) {
  // The menu's own title goes in first, so index 0 of the result is the title and the entries
  // follow in menu order.
  std::vector<std::string> out{menu_text("labels", menu.key, lang)};
  for (const MenuEntry& entry : menu.entries) {
    if (entry.kind == MenuEntryKind::kSeparator) {
      // A separator has no text to look up, so it must be handled before menu_text is called.
      out.push_back("-");
      continue;
    }
    std::string label = menu_text(entry.section, entry.key, lang);
    // The tab is Qt's way to set off a shortcut in a menu item's text. The help entry thus becomes
    // "Help\tF1", while entries without a shortcut get no trailing tab.
    if (!entry.shortcut_text.empty()) label += "\t" + entry.shortcut_text;
    out.push_back(label);
  }
  return out;
}

// The result points into menus and is valid only as long as that vector lives, so a caller that
// reads the entry must keep the menus in a variable. The first match in menu order wins, and an
// unknown key gives nullptr.
const MenuEntry* find_entry(const std::vector<MenuDefinition>& menus, const std::string& key) {
  for (const auto& menu : menus)
    for (const auto& entry : menu.entries)
      if (entry.key == key) return &entry;
  return nullptr;
}

}  // namespace

// Checks the menu definition as plain data, without building a window. The tests look at the texts
// and their order, the developer entry, the feature and kind of entries, and the link from check
// entries to the settings.
class MainMenuEntriesTest : public QObject {
  Q_OBJECT

 private slots:
  void menus_in_order_in_both_languages() {
    struct Case {
      std::string lang;
      std::vector<std::vector<std::string>> menus;
    };
    // Each inner list is what labels_of returns for one menu: the title, then the entries, with
    // "-" for separators. Adding, moving or renaming an entry means changing both languages here.
    // The umlauts are compared byte for byte, so the encoding of this file matters.
    const std::vector<Case> cases{
        {"en",
         {{"File", "Run WAMO", "Append MPC object data for MPEC", "MPEC info", "Clear MPEC context",
           "Save review report", "-", "Exit"},
          {"Window", "Input window", "WAMO output window", "Table window", "-", "Filter: all rows",
           "Filter: winners", "Show problem rows only", "Filter: late submissions", "Filter: comets",
           "Filter: station code differences", "Filter: close losers < 1h", "Filter: appended rows",
           "Filter: appended late rows", "Filter: changed since last check", "-", "Opposition color legend",
           "Discovery audit", "Show duplicate report", "ADES conversion report", "Remove duplicate input rows",
           "Open reports folder", "Discovery timeline", "Station summary", "-",
           "Fit windows", "Show all windows", "Arrange windows evenly"},
          {"Settings", "Set same position", "-", "Satellite filter: send uppercase S, skip lowercase s",
           "Max. submission delay", "Count two different stations in one night as two nights",
           "Load extra MPC/SBX data for MPECs", "Refresh station cache", "Show stations without longitude", "-",
           "Use WAMO cache", "WAMO cache freshness limit", "WAMO cache info", "Delete WAMO cache file", "-",
           "Offer duplicate report automatically", "Input progress window threshold", "-", "Number history length",
           "File history length"},
          {"Help", "Help\tF1", "FAQ", "Comprehensive Help", "-", "About / version"}}},
        {"de",
         {{"Datei", "WAMO starten", "MPC-Objektdaten zum MPEC anhängen", "MPEC-Info", "MPEC-Kontext löschen",
           "Prüfbericht speichern", "-", "Beenden"},
          {"Fenster", "Eingabefenster", "WAMO-Ausgabefenster", "Tabellenfenster", "-", "Filter: alle Zeilen",
           "Filter: Winner", "Nur Problemzeilen anzeigen", "Filter: zu spät", "Filter: Kometen",
           "Filter: Stationscode-Unterschiede", "Filter: knappe Verlierer < 1h", "Filter: nur zugeladene Daten",
           "Filter: zugeladene späte Daten", "Filter: geändert seit letzter Prüfung", "-", "Oppositions-Farblegende", "Discovery-Audit",
           "Dublettenbericht anzeigen", "ADES-Konvertierungsbericht", "Doppelte Eingabezeilen entfernen",
           "Reports-Ordner öffnen", "Entdeckungs-Zeitleiste", "Stationsübersicht", "-", "Fenster einpassen",
           "Alle Fenster anzeigen", "Fenster gleichmäßig verteilen"},
          {"Einstellungen", "Gleiche Stelle setzen", "-", "Satellitenfilter: großes S senden, kleines s auslassen",
           "Max. Einsendeverzug", "Zwei verschiedene Stationen in einer Nacht als zwei Nächte zählen",
           "MPEC-Zusatzdaten von MPC/SBX laden", "Stationscache aktualisieren", "Stationen ohne Längengrad anzeigen",
           "-", "WAMO-Cache verwenden", "WAMO-Cache-Frischegrenze", "WAMO-Cache-Info", "WAMO-Cachedatei löschen", "-",
           "Dublettenbericht automatisch anbieten", "Fortschrittsfenster ab Zeilen", "-", "Nummern-Verlauf Länge",
           "Datei-Verlauf Länge"},
          {"Hilfe", "Hilfe\tF1", "FAQ", "Ausführliche Hilfe", "-", "Info / Version"}}},
    };
    // One definition serves both languages, because the entries carry only section and key and
    // labels_of looks up the text for each language.
    const auto menus = main_menu_definition(false);
    for (const Case& c : cases) {
      // QCOMPARE leaves the test function on a mismatch, so the loop below cannot index past the
      // end of c.menus.
      QCOMPARE(menus.size(), c.menus.size());
      for (size_t i = 0; i < menus.size(); ++i) QCOMPARE(labels_of(menus[i], c.lang), c.menus[i]);
    }
  }

  void developer_entry_closes_the_help_menu_only_when_asked() {
    // The temporary menus live until the end of the full comparison, so reading the key through
    // back() is valid here.
    QCOMPARE(main_menu_definition(true).back().entries.back().key, std::string("release_problem_cases"));
    QCOMPARE(labels_of(main_menu_definition(true).back(), "de").back(), std::string("Release-Problemfälle prüfen"));
    // The search covers all menus, so the entry must be absent altogether and not just moved away
    // from the end of the help menu.
    QCOMPARE(find_entry(main_menu_definition(false), "release_problem_cases"), nullptr);
  }

  void entries_name_the_features_of_other_concerns() {
    struct Case {
      std::string key;
      std::string feature;
      MenuEntryKind kind;
    };
    // An empty feature means that the entry names none, as for "run" and "about". Key and feature
    // are often equal but need not be: "help" names "quick_help", and "filter_late" and
    // "problem_rows_only" share "apply_table_filter".
    const std::vector<Case> cases{
        {"run", "", MenuEntryKind::kAction},
        {"mpec_load_object_data", "mpec_load_object_data", MenuEntryKind::kAction},
        {"mpec_info", "mpec_info", MenuEntryKind::kAction},
        {"mpec_clear_context", "mpec_clear_context", MenuEntryKind::kAction},
        {"review_report", "review_report", MenuEntryKind::kAction},
        {"filter_late", "apply_table_filter", MenuEntryKind::kFilter},
        {"problem_rows_only", "apply_table_filter", MenuEntryKind::kFilter},
        {"color_legend", "color_legend", MenuEntryKind::kAction},
        {"discovery_audit", "discovery_audit", MenuEntryKind::kAction},
        {"duplicate_report", "duplicate_report", MenuEntryKind::kAction},
        {"ades_report", "ades_report", MenuEntryKind::kAction},
        {"remove_input_duplicates", "remove_input_duplicates", MenuEntryKind::kAction},
        {"reports_folder", "reports_folder", MenuEntryKind::kAction},
        {"station_summary", "station_summary", MenuEntryKind::kAction},
        {"station_cache_refresh", "station_cache_refresh", MenuEntryKind::kAction},
        {"station_cache_missing_longitude", "stations_missing_longitude", MenuEntryKind::kAction},
        {"cache_enabled", "", MenuEntryKind::kCheck},
        {"cache_delete", "", MenuEntryKind::kAction},
        {"help", "quick_help", MenuEntryKind::kAction},
        {"faq", "faq", MenuEntryKind::kAction},
        {"help_tooltip", "comprehensive_help", MenuEntryKind::kAction},
        {"about", "", MenuEntryKind::kAction},
        {"release_problem_cases", "release_problem_cases", MenuEntryKind::kAction},
    };
    // The developer variant is needed because the last case, "release_problem_cases", is missing
    // from the normal menus. The variable also keeps the entries alive that find_entry points to.
    const auto menus = main_menu_definition(true);
    for (const Case& c : cases) {
      const MenuEntry* entry = find_entry(menus, c.key);
      // A missing key ends the test here, before the pointer is used, and the message names the
      // key.
      QVERIFY2(entry, c.key.c_str());
      QCOMPARE(entry->feature, c.feature);
      QVERIFY2(entry->kind == c.kind, c.key.c_str());
    }
  }

  void check_entries_show_their_settings() {
    InspectorSettings settings;
    // The expected values are addresses inside the local settings object. Keys and field names can
    // differ, as with "count_station_nights" and count_same_night_different_stations. "cache_info"
    // is no check entry and so must give nullptr.
    const std::vector<std::pair<std::string, bool*>> cases{
        {"sync_positions", &settings.sync_positions},
        {"satellite_only", &settings.satellite_only},
        {"count_station_nights", &settings.count_same_night_different_stations},
        {"mpec_enrich", &settings.enrich_mpec_object_info},
        {"cache_enabled", &settings.wamo_cache_enabled},
        {"duplicate_report_auto", &settings.show_duplicate_report_automatically},
        {"cache_info", nullptr},
    };
    // This compares pointers, not the bools behind them, so a mix-up of two settings is found even
    // when both hold the same value.
    for (const auto& [key, setting] : cases) QCOMPARE(check_entry_setting(settings, key), setting);
    // The table above lists known keys, while this loop goes the other way: a check entry added to
    // the menus without a setting fails here, even if nobody extends the table.
    for (const auto& menu : main_menu_definition(false))
      for (const auto& entry : menu.entries)
        if (entry.kind == MenuEntryKind::kCheck) QVERIFY2(check_entry_setting(settings, entry.key), entry.key.c_str());
  }
};

VEMORA_REGISTER_TEST(MainMenuEntriesTest);
#include "main_menu_entries_test.moc"
