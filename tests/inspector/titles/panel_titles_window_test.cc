// SPDX-License-Identifier: BSD-3-Clause
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>

#include "inspector/input/input_fields.h"
#include "inspector/mpec/mpec_context.h"
#include "inspector/shell/window_shell.h"
#include "inspector/titles/panel_titles.h"
#include "inspector/workspace/floating_panel.h"
#include "inspector/workspace/workspace.h"
#include "tests/inspector/test_registry.h"
#include "tests/inspector/window_fixture.h"

using namespace vemora::inspector;

namespace {

// The label shows all of its text: on one line, or wrapped within its height.
bool shows_whole(const QLabel& label) {
  // Without word wrap the text has one line, so its drawn width is held against the room inside
  // the label's margins.
  if (!label.wordWrap()) return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
  // With word wrap the label says how high the text becomes at its present width; a height below
  // that would cut off the last lines.
  return label.heightForWidth(label.width()) <= label.height();
}

// Noon on 15 August 2024, which the titles below show as "2024-08-15 12:00 UT".
MpecContextState pt5_circular() {
  MpecContextState state;
  state.status_reference = "MPEC 2024-P99";
  state.object_designation = "2024 PT5";
  state.issue_time = std::chrono::sys_days(std::chrono::year(2024) / 8 / 15) + std::chrono::hours(12);
  return state;
}

}  // namespace

// Both tests measure labels and fields in a shown window, because whether a text fits depends on
// the real font and on the layout around it.
class PanelTitlesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The input panel's title lost " UT" of the issue time (more in German).
  void input_title_keeps_its_end_data() {
    // The column names must match the QFETCH names in input_title_keeps_its_end(), which Qt Test
    // runs once for each row added here.
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << "en" << 8 << "Input window (410 observations) - Object: 2024 PT5 - Issue: 2024-08-15 12:00 UT";
    QTest::newRow("de") << "de" << 8
                        << "Eingabefenster (410 Beobachtungen) - Objekt: 2024 PT5 - Issue: 2024-08-15 12:00 UT";
    // Same title as the row before, but in a font of size 20, where it may have to wrap to stay
    // whole.
    QTest::newRow("de largest font") << "de" << 20
                                     << "Eingabefenster (410 Beobachtungen) - Objekt: 2024 PT5 - Issue: 2024-08-15 12:00 UT";
  }
  void input_title_keeps_its_end() {
    QFETCH(QString, lang);
    QFETCH(int, font);
    QFETCH(QString, title);
    testing::DialogWindow w;
    const WindowParts& window = w.gui->parts();
    window.shell._set_ui_language(lang, false);
    window.shell._set_font(font, false);
    QStringList lines;
    for (const std::string& line : testing::demo_lines()) lines << QString::fromStdString(line);
    // The number of observations in the expected title comes from this text, so the demo data and
    // the title belong together.
    w.input().text_view()->setPlainText(lines.join("\n"));
    window.mpec.adopt(pt5_circular());
    window.titles.update();
    QLabel* label = window.workspace.panel("input_window")->title_label();
    // The title and the label's size may settle only once events have run, so both checks are
    // repeated until they hold or time out.
    QTRY_COMPARE(label->text(), title);
    QTRY_VERIFY2(shows_whole(*label), qPrintable(QString("%1 px wide, %2 px high").arg(label->width()).arg(label->height())));
    // A title that fits keeps the bar's own height.
    if (font == 8) QCOMPARE(window.workspace.panel("output_window")->title_label()->parentWidget()->height(), 24);
  }

  // The number field was too narrow for an MPEC entry with its object, and
  // the entry kept "Objekt" after a switch to English.
  void number_field_holds_an_mpec_entry_in_either_language() {
    testing::LayoutWindow w({.layout = {{"ui_language", "de"}}});
    const WindowParts& window = w.gui->parts();
    InputFields& fields = window.input.fields();
    // The same entry goes into two histories, since the language switch has to rewrite both as
    // well as the text in the field.
    fields._add_history_value("number", "MPEC 2024-P99 | Objekt: 2024 PT5", false);
    fields._add_history_value("mpec", "MPEC 2024-P99 | Objekt: 2024 PT5", false);
    fields.set_number_text("MPEC 2024-P99 | Objekt: 2024 PT5");
    QComboBox* field = nullptr;
    // The combo box is found by the text it shows, which is why the number is set first. If
    // several showed it, the last would be taken.
    for (QComboBox* combo : window.window.findChildren<QComboBox*>())
      if (combo->currentText() == fields.number_text()) field = combo;
    QVERIFY(field && field->isEditable());
    QTRY_VERIFY(field->lineEdit()->width() >=
                field->lineEdit()->fontMetrics().horizontalAdvance("MPEC 2024-P99 | Objekt: 2024 PT5"));

    window.shell._toggle_language();
    QCOMPARE(fields.number_text(), QString("MPEC 2024-P99 | Object: 2024 PT5"));
    QCOMPARE(fields.histories().number, std::vector<std::string>{"MPEC 2024-P99 | Object: 2024 PT5"});
    QCOMPARE(fields.histories().mpec, std::vector<std::string>{"MPEC 2024-P99 | Object: 2024 PT5"});
    // The drop-down list holds its own copy of the entries, so it is checked besides the stored
    // history.
    QCOMPARE(field->itemText(0), QString("MPEC 2024-P99 | Object: 2024 PT5"));
    window.shell._toggle_language();
    QCOMPARE(fields.number_text(), QString("MPEC 2024-P99 | Objekt: 2024 PT5"));
    // What the user typed stays as typed.
    fields.set_number_text("  433  Eros");
    window.shell._toggle_language();
    QCOMPARE(fields.number_text(), QString("  433  Eros"));
    // A short field is as wide as it always was: 22 characters.
    QCOMPARE(field->minimumContentsLength(), 33);
    // The field now shows a short text but is still 33 characters wide, because the history holds
    // the entry of 32 characters. Without that entry, and with "433" in the field, it returns to
    // 22.
    fields._set_history_values("number", {}, false);
    fields.set_number_text("433");
    QCOMPARE(field->minimumContentsLength(), 22);
  }
};

VEMORA_REGISTER_TEST(PanelTitlesWindowTest);
#include "panel_titles_window_test.moc"
