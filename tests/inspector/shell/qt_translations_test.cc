// SPDX-License-Identifier: BSD-3-Clause
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "inspector/context/message_dialog.h"
#include "inspector/shell/qt_translations.h"
#include "inspector/shell/window_shell.h"
#include "tests/inspector/scripted_dialogs.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;

namespace {

// Checks that the texts of Qt's own widgets follow the window's language, at start, on toggling
// and after the window is gone. Each check builds fresh widgets through qt_texts(), so it sees the
// translations in force at that moment, and compares them with what the shell reports as
// installed. An empty installed() goes with Qt's built-in English, which needs no catalogue.
struct QtTexts {
  QString yes, no, cancel, file_name;
};

// What Qt's own widgets say right now: the buttons of a box and the file dialog's name caption.
QtTexts qt_texts() {
  QtTexts texts;
  // The box is never shown; building it is enough for Qt to set the texts of its standard buttons.
  MessageDialog box(nullptr, MessageKind::kQuestion, "t", "x",
                    QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  texts.yes = box.button_box()->button(QDialogButtonBox::Yes)->text();
  texts.no = box.button_box()->button(QDialogButtonBox::No)->text();
  texts.cancel = box.button_box()->button(QDialogButtonBox::Cancel)->text();
  QFileDialog files;
  // A native dialog has no Qt label to find, so Qt's own widget version is forced; file_name stays
  // empty if the label is absent.
  files.setOption(QFileDialog::DontUseNativeDialog, true);
  if (auto* label = files.findChild<QLabel*>("fileNameLabel")) texts.file_name = label->text();
  return texts;
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this first and skips the class's other tests if it fails, so a missing catalogue
  // shows up as an install problem and not as wrong button texts.
  void initTestCase() {
    const QString catalogue = QtTranslations::folder() + "/qtbase_de.qm";
    QVERIFY2(std::filesystem::exists(catalogue.toStdString()),
             qPrintable("Qt's German translations are missing (" + catalogue + "): install qt6-translations-l10n"));
  }

  // The language button switches Qt's own texts with the window's.
  void qt_texts_follow_the_language_button() {
    testing::LayoutWindow w({.layout = {{"ui_language", "en"}}});
    WindowShell& shell = w.gui->parts().shell;
    QCOMPARE(shell.qt_translations().installed(), QString());
    const QtTexts english = qt_texts();
    QCOMPARE(english.yes, QString("&Yes"));
    QCOMPARE(english.no, QString("&No"));
    QCOMPARE(english.cancel, QString("Cancel"));
    QCOMPARE(english.file_name, QString("File &name:"));

    shell._toggle_language();
    QCOMPARE(shell.qt_translations().installed(), QString("de"));
    const QtTexts german = qt_texts();
    QCOMPARE(german.yes, QString("&Ja"));
    QCOMPARE(german.no, QString("&Nein"));
    QCOMPARE(german.cancel, QString("Abbrechen"));
    QCOMPARE(german.file_name, QString("Datei&name:"));

    // Toggling back must also remove the German translation, not just add none.
    shell._toggle_language();
    QCOMPARE(shell.qt_translations().installed(), QString());
    QCOMPARE(qt_texts().yes, QString("&Yes"));
  }

  // A window restored in German starts with Qt's German texts; the window going takes them along.
  void a_german_start_is_german_throughout() {
    {
      // The inner block destroys the window before the last check, which needs it gone.
      testing::LayoutWindow w({.layout = {{"ui_language", "de"}}});
      QCOMPARE(w.gui->parts().shell.qt_translations().installed(), QString("de"));
      QCOMPARE(qt_texts().no, QString("&Nein"));
    }
    QCOMPARE(qt_texts().no, QString("&No"));
  }

  // Without the catalogues Qt stays English and the log says so once.
  void missing_translations_leave_english_and_a_log_line() {
    QTemporaryDir empty;
    // Set before the window is built, so the empty folder is in force for every lookup the window
    // makes.
    testing::EnvScope folder("VEMORA_QT_TRANSLATIONS", empty.path().toStdString());
    testing::LayoutWindow w({.layout = {{"ui_language", "en"}}});
    WindowShell& shell = w.gui->parts().shell;
    // Three toggles go en, de, en, de: the window ends in German after asking for the missing
    // catalogue twice, which gives a repeated log line the chance to appear.
    shell._toggle_language();
    shell._toggle_language();
    shell._toggle_language();
    QCOMPARE(shell.qt_translations().installed(), QString());
    QCOMPARE(qt_texts().yes, QString("&Yes"));
    const auto log = w.gui->parts().context.log_file().path();
    QVERIFY(log);
    std::ifstream in(*log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "Qt translations not found: qtbase_de in " + empty.path().toStdString();
    QVERIFY2(text.find(line) != std::string::npos, text.c_str());
    // The first and last match are at the same position only if the line occurs exactly once.
    QCOMPARE(text.find(line), text.rfind(line));
  }
};

VEMORA_REGISTER_TEST(QtTranslationsTest);
#include "qt_translations_test.moc"
