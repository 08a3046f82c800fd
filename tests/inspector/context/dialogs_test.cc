// SPDX-License-Identifier: BSD-3-Clause
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

#include "inspector/context/fitted_text.h"
#include "inspector/context/message_dialog.h"
#include "inspector/context/value_dialog.h"
#include "tests/inspector/scripted_dialogs.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;
using testing::EnvScope;
using testing::ModalBoxCatcher;
using testing::ScriptedDialogs;

namespace {

// Types `name` into the file dialog's name field in `folder` and presses its accept button.
void type_file_name(QDialog& dialog, const QString& folder, const QString& name, ModalBoxCatcher& catcher) {
  auto* files = qobject_cast<QFileDialog*>(&dialog);
  // QVERIFY returns from this helper alone: the test is marked as failed, but the caller goes on.
  QVERIFY(files);
  files->setDirectory(folder);
  // The object name Qt gives the name field of its own file dialog; a native dialog would have no
  // such child to find.
  auto* field = files->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(field);
  // The field already holds the proposed name, and typed keys would be added to it.
  field->clear();
  QTest::keyClicks(field, name);
  // Armed before the accept, because a question about replacing a file is modal and holds up the
  // accept call until it is closed.
  catcher.arm();
  // As the Save button does (accept is not public on a file dialog).
  QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
}

}  // namespace

// Drives the dialogs through the `act` callback of ScriptedDialogs: it receives the open dialog,
// types and clicks as a user would, and notes what it sees. The asking method then returns, and
// its answer is compared with the case.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the system's locale: a German one reads "2.5" as 25.
  void decimal_dialog_reads_point_and_comma_alike() {
    EnvScope locale("LC_ALL", "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
      QString typed;
      std::optional<double> value;
      QString refusal;
    };
    // With both separators, "1.234,5" is refused rather than read as 1234.5. Blanks around a
    // number are ignored, so " 0,25 " gives 0.25, and "-1" is a number but lies below the minimum
    // of 0 passed to ask_real.
    const std::vector<Case> cases{
        {"2,5", 2.5, ""},
        {"2.5", 2.5, ""},
        {" 0,25 ", 0.25, ""},
        {"1.234,5", std::nullopt,
         "\"1.234,5\" ist nicht eindeutig. Bitte nur ein Dezimaltrennzeichen schreiben, Punkt oder Komma, und "
         "keine Tausendertrennzeichen: 2,5 oder 2.5."},
        {"zwei", std::nullopt, "Bitte eine Zahl eingeben, zum Beispiel 2,5 oder 2.5."},
        {"-1", std::nullopt, "Bitte einen Wert von mindestens 0 eingeben."},
    };
    for (const Case& c : cases) {
      ScriptedDialogs dialogs;
      dialogs.set_language("de");
      QString refusal;
      bool stayed_open = false;
      dialogs.act = [&](QDialog& dialog) {
        auto* value = qobject_cast<ValueDialog*>(&dialog);
        QVERIFY(value);
        QCOMPARE(value->decimal_field()->text(), QString("0"));
        value->decimal_field()->setText(c.typed);
        value->button_box()->button(QDialogButtonBox::Ok)->click();
        // The click is handled before it returns, so the dialog's visibility here already tells
        // whether OK was accepted or refused.
        stayed_open = dialog.isVisible();
        refusal = value->refusal()->isVisible() ? value->refusal()->text() : QString();
      };
      const std::optional<double> got = dialogs.ask_real(nullptr, "Max. Einsendeverzug", "Jahreswert eingeben:", 0.0, 0.0);
      // A refused text must end as no value, not as the 0 the field started with.
      QCOMPARE(got, c.value);
      QCOMPARE(stayed_open, !c.value.has_value());
      QCOMPARE(refusal, c.refusal);
    }
    // The default locale belongs to the whole process, so the German one would otherwise carry
    // over into later tests.
    QLocale::setDefault(QLocale::c());
  }

  void whole_number_dialog_keeps_its_minimum() {
    ScriptedDialogs dialogs;
    dialogs.act = [](QDialog& dialog) {
      auto* value = qobject_cast<ValueDialog*>(&dialog);
      QVERIFY(value && value->whole_field());
      // The 30 and 0 passed to ask_integer arrive as the starting value and the lower limit.
      QCOMPARE(value->whole_field()->value(), 30);
      QCOMPARE(value->whole_field()->minimum(), 0);
      value->whole_field()->setValue(5);
      value->button_box()->button(QDialogButtonBox::Ok)->click();
    };
    QCOMPARE(dialogs.ask_integer(nullptr, "History length", "Enter the new limit:", 30, 0), std::optional<int>(5));
    // Cancel gives an empty optional even though the field still holds a valid 30, so callers can
    // tell it from an answer.
    dialogs.act = [](QDialog& dialog) { qobject_cast<ValueDialog*>(&dialog)->button_box()->button(QDialogButtonBox::Cancel)->click(); };
    QCOMPARE(dialogs.ask_integer(nullptr, "History length", "Enter the new limit:", 30, 0), std::optional<int>());
  }

  // The button the user clicks is the answer; closing the box otherwise is
  // No for a yes/no question and Cancel where Cancel is offered.
  void boxes_answer_with_the_button_clicked() {
    struct Case {
      bool with_cancel;
      QDialogButtonBox::StandardButton click;  // NoButton: closed with Escape
      DialogAnswer answer;
    };
    // Escape is the row that differs: the same key means No in the box with two buttons and Cancel
    // in the box with three.
    const std::vector<Case> cases{
        {false, QDialogButtonBox::Yes, DialogAnswer::kYes},   {false, QDialogButtonBox::No, DialogAnswer::kNo},
        {false, QDialogButtonBox::NoButton, DialogAnswer::kNo}, {true, QDialogButtonBox::Yes, DialogAnswer::kYes},
        {true, QDialogButtonBox::No, DialogAnswer::kNo},      {true, QDialogButtonBox::Cancel, DialogAnswer::kCancel},
        {true, QDialogButtonBox::NoButton, DialogAnswer::kCancel},
    };
    for (const Case& c : cases) {
      ScriptedDialogs dialogs;
      QString shown;
      dialogs.act = [&](QDialog& dialog) {
        auto* box = qobject_cast<MessageDialog*>(&dialog);
        QVERIFY(box);
        shown = box->text_view()->toPlainText();
        // NoButton stands for no real button, so there is nothing to click and the key closes the
        // box instead.
        if (c.click == QDialogButtonBox::NoButton) {
          QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
          box->button_box()->button(c.click)->click();
        }
      };
      const DialogAnswer answer = c.with_cancel ? dialogs.ask_yes_no_cancel(nullptr, "Datei zu MPEC laden?", "Ja: anhängen")
                                                : dialogs.ask_yes_no(nullptr, "WAMO-Cache löschen", "Ja: anhängen");
      QCOMPARE(answer, c.answer);
      QCOMPARE(shown, QString("Ja: anhängen"));
    }
  }

  // A name typed without extension gets the dialog's suffix, and the
  // question whether to replace a file is about that name: saving
  // "picture" as SVG beside picture.png asks nothing; as PNG it asks.
  void save_dialog_adds_the_suffix_before_asking() {
    QTemporaryDir dir;
    // Opening for writing creates the empty file that the PNG case collides with; the temporary
    // QFile closes it again at once.
    QFile(dir.filePath("picture.png")).open(QIODevice::WriteOnly);
    struct Case {
      QString filters;
      QString suffix;
      QString typed;
      QString returned;  // empty: the dialog stayed open with the question
      bool asked;
    };
    // "picture" becomes picture.svg, which is free, or picture.png, which exists and brings up the
    // question. "notes.md" has an extension of its own, so the txt suffix is not added.
    const std::vector<Case> cases{
        {"SVG (*.svg)", "svg", "picture", "picture.svg", false},
        {"CSV (*.csv);;All files (*.*)", "csv", "results", "results.csv", false},
        {"PNG (*.png)", "png", "picture", "", true},
        {"Text (*.txt)", "txt", "notes.md", "notes.md", false},
    };
    for (const Case& c : cases) {
      ScriptedDialogs dialogs;
      ModalBoxCatcher catcher;
      dialogs.act = [&](QDialog& dialog) { type_file_name(dialog, dir.path(), c.typed, catcher); };
      const QString path = dialogs.save_file_name(nullptr, "Save as", c.filters, c.suffix, "proposed." + c.suffix);
      // Where the question came up the file was not accepted, so the caller gets an empty path.
      QCOMPARE(path, c.returned.isEmpty() ? QString() : QDir(dir.path()).filePath(c.returned));
      // Gives events still queued a turn before the catcher is read.
      QTest::qWait(0);
      QCOMPARE(catcher.caught, c.asked);
      // The question must name the file with its suffix, although "picture" was typed.
      if (c.asked) QVERIFY2(catcher.text.contains("picture.png"), qPrintable(catcher.text));
    }
  }

  // The file dialogs are Qt's own, whatever the desktop offers, so they follow the window's language.
  void file_dialogs_are_qts_own() {
    ScriptedDialogs dialogs;
    bool own = false;
    QString proposed;
    dialogs.act = [&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      own = files && files->testOption(QFileDialog::DontUseNativeDialog);
      if (auto* field = dialog.findChild<QLineEdit*>("fileNameEdit")) proposed = field->text();
    };
    dialogs.save_file_name(nullptr, "Save as PNG", "PNG (*.png)", "png", "timeline.png");
    QVERIFY(own);
    QCOMPARE(proposed, QString("timeline.png"));
    // Cleared so that the open dialog has to set it again; otherwise the result of the save dialog
    // would pass for both.
    own = false;
    dialogs.open_file_name(nullptr, "Select", "Text files (*.txt);;All files (*)");
    QVERIFY(own);
  }
};

VEMORA_REGISTER_TEST(DialogsTest);
#include "dialogs_test.moc"
