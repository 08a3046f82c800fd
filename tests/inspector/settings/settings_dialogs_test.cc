// SPDX-License-Identifier: BSD-3-Clause
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "inspector/context/value_dialog.h"
#include "inspector/menu/main_menu.h"
#include "tests/inspector/scripted_dialogs.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using testing::EnvScope;
using testing::ScriptedDialogs;

// Drives the real delay dialog through its menu entry under a German locale and checks what typed
// numbers do. ScriptedDialogs stands in for the user: each trigger() opens the dialog, runs the
// act callback on it and returns once the dialog is closed. The results are then compared in the
// dialog's message, the saved layout and the live settings.
class SettingsDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // In a German system locale, or with a comma typed, "2,5" was stored as 25
  // years without a word. Both separators mean 2.5 now, and what could be
  // read two ways is refused in the dialog and stores nothing.
  void delay_dialog_reads_a_comma_in_a_german_locale() {
    EnvScope locale("LC_ALL", "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
      QString typed;
      double stored;  // the layout's value afterwards
      QString refusal;
    };
    // The cases share one window and their order matters: the refused ones expect 0.5 because
    // "0.5" was stored just before them.
    const std::vector<Case> cases{
        {"2,5", 2.5, ""},
        {"0.5", 0.5, ""},
        {"1.234,5", 0.5,
         "\"1.234,5\" ist nicht eindeutig. Bitte nur ein Dezimaltrennzeichen schreiben, Punkt oder Komma, und "
         "keine Tausendertrennzeichen: 2,5 oder 2.5."},
        {"25 Jahre", 0.5, "Bitte eine Zahl eingeben, zum Beispiel 2,5 oder 2.5."},
    };
    testing::LayoutWindow w({.layout = {{"ui_language", "de"}}});
    auto dialogs = std::make_shared<ScriptedDialogs>();
    w.gui->parts().context.set_dialogs(dialogs);
    for (const Case& c : cases) {
      QString refusal;
      QString title;
      // Runs inside trigger(), while the dialog is still shown, so title and refusal are copied
      // out for the checks afterwards.
      dialogs->act = [&](QDialog& dialog) {
        auto* value = qobject_cast<ValueDialog*>(&dialog);
        QVERIFY(value);
        title = dialog.windowTitle();
        value->decimal_field()->setText(c.typed);
        value->button_box()->button(QDialogButtonBox::Ok)->click();
        // An accepted click hides the dialog and its label with it, leaving refusal empty; a
        // refused one stays open until ScriptedDialogs rejects it.
        if (value->refusal()->isVisible()) refusal = value->refusal()->text();
      };
      w.gui->parts().menu.entry("max_submission_delay")->trigger();
      QCOMPARE(title, QString("Max. Einsendeverzug"));
      QCOMPARE(refusal, c.refusal);
      QCOMPARE(w.saved()["max_submission_delay_years"].get<double>(), c.stored);
      QCOMPARE(w.gui->parts().context.settings().max_submission_delay_years, c.stored);
    }
    // The default QLocale is process-wide and would otherwise stay German for later tests.
    QLocale::setDefault(QLocale::c());
  }
};

VEMORA_REGISTER_TEST(SettingsDialogsTest);
#include "settings_dialogs_test.moc"
