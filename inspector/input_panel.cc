/*
 * Builds the number row, the file row and the input text box, and keeps their labels, history
 * lists and derived figures up to date. The builders create the widgets and register them with the
 * context by name; relabel and the history update then work on the stored pointers, so they have
 * an effect once the builders have run. An edit of the text restarts a short timer, and its
 * timeout refreshes the panel titles and refits the workspace. The line count and the content
 * width are worked out from the current text at every call, with no cache to invalidate.
 */
#include "inspector/input_panel.h"

#include <string_view>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inspector/core/workspace_model.h"
#include "inspector/inspector_context.h"

namespace vemora::inspector {
namespace {

QPushButton* bar_button(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setAutoDefault(false);
  return button;
}

// Clearing an editable combo and adding items to it changes its edit text, so what the user has
// typed is saved first and put back last. A null combo is accepted, since the rows may not be
// built yet.
void fill_history_combo(QComboBox* combo, const std::vector<std::string>& items) {
  if (!combo) return;
  const QString current = combo->currentText();
  combo->clear();
  for (const auto& item : items) combo->addItem(QString::fromStdString(item));
  combo->setEditText(current);
}

}  // namespace

InputPanel::InputPanel(InspectorContext& context, QWidget* window) : QObject(window), context_(context), window_(window) {
  // Restarting a single-shot timer merges a burst of edits: changes at 0, 100 and 200 ms lead to
  // one refresh at about 350 ms, not three workspace refits.
  input_change_timer_.setSingleShot(true);
  input_change_timer_.setInterval(150);
  connect(&input_change_timer_, &QTimer::timeout, this, [this] {
    context_.update_panel_titles();
    context_.refit_workspace(true);
  });
}

InputPanel::~InputPanel() {
  if (input_text_) disconnect(input_text_, nullptr, this, nullptr);
}

QHBoxLayout* InputPanel::build_number_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  number_label_ = new QLabel(bar);
  number_entry_ = new QComboBox(bar);
  number_entry_->setEditable(true);
  number_entry_->setMinimumContentsLength(22);
  // Sizes the combo by the 22 characters above instead of its longest history entry, so a long
  // entry cannot widen the row.
  number_entry_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  number_download_ = bar_button(bar);
  row->addWidget(number_label_);
  row->addWidget(number_entry_);
  row->addWidget(number_download_);
  row->addStretch(1);
  // Downloading arrives with its own feature; until then the button is shown
  // but cannot be pressed.
  number_download_->setEnabled(false);
  connect(number_download_, &QPushButton::clicked, this, [this] { emit download_requested(); });
  context_.register_widget(number_label_, "number_label");
  context_.register_widget(number_entry_, "number_entry");
  context_.register_widget(number_download_, "number_download");
  return row;
}

QHBoxLayout* InputPanel::build_file_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  file_label_ = new QLabel(bar);
  file_entry_ = new QComboBox(bar);
  file_entry_->setEditable(true);
  file_entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  file_browse_ = bar_button(bar);
  file_load_ = bar_button(bar);
  row->addWidget(file_label_);
  row->addWidget(file_entry_, 1);
  row->addWidget(file_browse_);
  row->addWidget(file_load_);
  file_browse_->setEnabled(false);
  file_load_->setEnabled(false);
  context_.register_widget(file_label_, "file_label");
  context_.register_widget(file_entry_, "file_entry");
  context_.register_widget(file_browse_, "file_browse");
  context_.register_widget(file_load_, "file_load");
  return row;
}

void InputPanel::build_input_frame(QFrame* content) {
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(4, 4, 4, 4);
  input_frame_ = new QGroupBox(content);
  auto* layout = new QVBoxLayout(input_frame_);
  input_hint_ = new QLabel(input_frame_);
  input_text_ = new QPlainTextEdit(input_frame_);
  // Without wrapping, a text line stays one visual row, which is what content_width_limit
  // measures.
  input_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(input_hint_);
  layout->addWidget(input_text_, 1);
  outer->addWidget(input_frame_);
  connect(input_text_, &QPlainTextEdit::textChanged, this, [this] { on_text_changed(); });
  context_.register_widget(input_hint_, "input_hint");
  context_.register_widget(input_frame_, "input_frame");
  context_.register_widget(input_text_, "input_text");
}

// Does nothing before the number row and the input frame exist. The file row is not checked, so
// build_file_row must have run by then as well.
void InputPanel::relabel() {
  if (!number_label_ || !input_frame_) return;
  number_label_->setText(context_._t("labels", "number"));
  number_download_->setText(context_._t("labels", "number_download"));
  file_label_->setText(context_._t("labels", "file"));
  file_browse_->setText(context_._t("labels", "file_browse"));
  file_load_->setText(context_._t("labels", "file_load"));
  input_hint_->setText(context_._t("labels", "file_hint"));
  input_frame_->setTitle(context_._t("labels", "input_frame"));
}

void InputPanel::_update_history_widgets() {
  fill_history_combo(number_entry_, context_.histories().number);
  fill_history_combo(file_entry_, context_.histories().file);
}

void InputPanel::on_text_changed() { input_change_timer_.start(); }

// Lines of white space alone do not count: "a", an empty line, two blanks and "b" give 2.
int InputPanel::observation_count() const {
  int observations = 0;
  if (input_text_) {
    for (const QString& line : input_text_->toPlainText().split('\n'))
      if (!line.trimmed().isEmpty()) ++observations;
  }
  return observations;
}

int InputPanel::content_width_limit(int minimum) const {
  if (!input_text_) return minimum;
  const QString text = input_text_->toPlainText();
  if (text.trimmed().isEmpty()) return minimum;
  // The views collected below point into this buffer, so it must live until input_content_width
  // has returned.
  const QByteArray utf8 = text.toUtf8();
  std::vector<std::string_view> lines;
  std::string_view all(utf8.constData(), static_cast<size_t>(utf8.size()));
  size_t start = 0;
  // The test is <= so that text ending in a newline yields a last empty line: "ab\n" gives "ab"
  // and "", and start then becomes 4, past the size of 3. Cutting at newline bytes cannot split a
  // character, as that byte does not occur inside a UTF-8 sequence.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  const QFontMetrics metrics(input_text_->font());
  return input_content_width(
      lines,
      [&](std::string_view line) {
        return metrics.horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      },
      minimum);
}

}  // namespace vemora::inspector
