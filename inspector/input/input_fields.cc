// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/input/input_fields.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "inspector/context/inspector_context.h"

namespace vemora::inspector {
namespace {

// Builds the number and file rows and keeps their editable combo boxes in step with the stored
// histories. Adding an entry, or deleting one through the key filter, changes the list of one kind
// and then refills both boxes through _update_history_widgets, which also refits the width of the
// number field. The mpec list is stored but has no box here. Whether the controls are enabled
// follows from the context's busy state and run_active_. Values can be read and set before the
// rows are built; reading then gives an empty string and setting does nothing.
constexpr int NUMBER_FIELD_CHARS = 22;
// Beyond this the field scrolls its text, so the Download button stays in reach.
constexpr int NUMBER_FIELD_MAX_CHARS = 64;

QPushButton* bar_button(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // Inside a QDialog, an auto-default button can be pressed by Enter typed in one of the fields.
  button->setAutoDefault(false);
  return button;
}

void fill_history_combo(QComboBox* combo, const std::vector<std::string>& items) {
  if (!combo) return;
  // Clearing and refilling an editable combo box changes its edit text, so what the user has typed
  // is kept here and put back at the end.
  const QString current = combo->currentText();
  // One insertion for the whole list: item by item, a restored history of
  // 100,000 entries kept the window from starting for seconds.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& item : items) texts << QString::fromStdString(item);
  combo->clear();
  combo->addItems(texts);
  combo->setEditText(current);
}

// The result points into the caller's histories, so changes through it take effect there. Null
// means an unknown kind, and the callers then do nothing.
std::vector<std::string>* history_of(Histories& histories, const QString& kind) {
  if (kind == "number") return &histories.number;
  if (kind == "file") return &histories.file;
  if (kind == "mpec") return &histories.mpec;
  return nullptr;
}

// Any kind other than "number" and "file" gets the mpec limit. _set_history_values has already
// turned unknown kinds away through history_of.
int history_limit(const InspectorSettings& settings, const QString& kind) {
  if (kind == "number") return settings.number_history_limit;
  if (kind == "file") return settings.file_history_limit;
  return settings.mpec_history_limit;
}

}  // namespace

InputFields::InputFields(InspectorContext& context, QObject* parent) : QObject(parent), context_(context) {
  connect(&context_, &InspectorContext::busy_changed, this, [this] { update_controls(); });
}

InputFields::~InputFields() {
  for (QComboBox* combo : {number_entry_, file_entry_})
    if (combo && combo->lineEdit()) combo->lineEdit()->removeEventFilter(this);
}

std::string InputFields::lang() const { return context_.language().toStdString(); }

QHBoxLayout* InputFields::build_number_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  number_label_ = new QLabel(bar);
  number_entry_ = new QComboBox(bar);
  number_entry_->setEditable(true);
  number_entry_->setMinimumContentsLength(NUMBER_FIELD_CHARS);
  // Makes the width follow minimumContentsLength instead of the longest item, and that length is
  // the one value fit_number_field() adjusts.
  number_entry_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Wide enough for what it holds ("MPEC 2024-P99 | Object: 2024 PT5"), 22 characters at least.
  connect(number_entry_, &QComboBox::editTextChanged, this, [this] { fit_number_field(); });
  // Enter must not add the raw text to the list. Entries come in through the history methods,
  // which clean them first.
  number_entry_->setInsertPolicy(QComboBox::NoInsert);
  number_entry_->lineEdit()->installEventFilter(this);
  number_download_ = bar_button(bar);
  row->addWidget(number_label_);
  row->addWidget(number_entry_);
  row->addWidget(number_download_);
  row->addStretch(1);
  connect(number_download_, &QPushButton::clicked, this, [this] { emit download_requested(); });
  context_.register_widget(number_label_, "number_label");
  context_.register_widget(number_entry_, "number_entry");
  context_.register_widget(number_download_, "number_download");
  return row;
}

QHBoxLayout* InputFields::build_file_row(QWidget* bar) {
  auto* row = new QHBoxLayout;
  file_label_ = new QLabel(bar);
  file_entry_ = new QComboBox(bar);
  file_entry_->setEditable(true);
  file_entry_->setInsertPolicy(QComboBox::NoInsert);
  file_entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  file_entry_->lineEdit()->installEventFilter(this);
  file_browse_ = bar_button(bar);
  file_load_ = bar_button(bar);
  row->addWidget(file_label_);
  row->addWidget(file_entry_, 1);
  row->addWidget(file_browse_);
  row->addWidget(file_load_);
  connect(file_browse_, &QPushButton::clicked, this, [this] { emit browse_requested(); });
  connect(file_load_, &QPushButton::clicked, this, [this] { emit load_requested(); });
  context_.register_widget(file_label_, "file_label");
  context_.register_widget(file_entry_, "file_entry");
  context_.register_widget(file_browse_, "file_browse");
  context_.register_widget(file_load_, "file_load");
  // New widgets start enabled, so a row built during a transfer has to take on the disabled state
  // at once. This also covers the number row if it was built before.
  update_controls();
  return row;
}

void InputFields::relabel() {
  // An MPEC entry names its object with the word of the language it was
  // made in ("Objekt: 2024 PT5"); a switch takes the word along.
  for (std::vector<std::string>* list : {&histories_.number, &histories_.mpec})
    for (std::string& entry : *list) entry = object_word_in_language(entry, lang());
  // The stored entries are translated even while there are no widgets. From here on the file row
  // is needed too, since its labels are set without a check.
  if (!number_label_) return;
  const QString number = number_entry_->currentText();
  _update_history_widgets();
  // Refilling the boxes has put the typed text back unchanged, so its object word is translated
  // separately.
  number_entry_->setEditText(QString::fromStdString(object_word_in_language(number.toStdString(), lang())));
  number_label_->setText(context_._t("labels", "number"));
  number_download_->setText(context_._t("labels", "number_download"));
  file_label_->setText(context_._t("labels", "file"));
  file_browse_->setText(context_._t("labels", "file_browse"));
  file_load_->setText(context_._t("labels", "file_load"));
}

void InputFields::set_run_active(bool active) {
  run_active_ = active;
  update_controls();
}

void InputFields::update_controls() {
  const bool busy = context_.busy();
  for (QWidget* w : std::initializer_list<QWidget*>{number_entry_, file_entry_, file_browse_, file_load_})
    if (w) w->setEnabled(!busy);
  // With a run active but no transfer, only this button is off, and a file can still be chosen and
  // loaded.
  if (number_download_) number_download_->setEnabled(!busy && !run_active_);
}

QString InputFields::number_text() const { return number_entry_ ? number_entry_->currentText() : QString(); }

void InputFields::set_number_text(const QString& text) {
  if (number_entry_) number_entry_->setEditText(text);
}

QString InputFields::file_text() const { return file_entry_ ? file_entry_->currentText() : QString(); }

void InputFields::set_file_text(const QString& text) {
  if (file_entry_) file_entry_->setEditText(text);
}

// ---------------------------------------------------------------- histories

QString InputFields::_clean_history_entry(const QString& kind, const QString& value) const {
  return QString::fromStdString(clean_history_entry(kind.toStdString(), value.toStdString(), lang()));
}

QString InputFields::_canonical_mpec_history_value(const QString& value) {
  return QString::fromStdString(canonical_mpec_history_value(value.toStdString()));
}

void InputFields::_add_history_value(const QString& kind, const QString& value, bool save) {
  auto* list = history_of(histories_, kind);
  if (!list) return;
  const std::string cleaned = clean_history_entry(kind.toStdString(), value.toStdString(), lang());
  if (cleaned.empty()) return;
  // The limit from the settings is applied in _set_history_values, which cleans the whole list
  // again.
  _set_history_values(kind, add_history_entry(kind.toStdString(), *list, cleaned, 0, lang()), save);
}

void InputFields::_set_history_values(const QString& kind, const std::vector<std::string>& values, bool save) {
  auto* list = history_of(histories_, kind);
  if (!list) return;
  *list = clean_history_list(kind.toStdString(), values, history_limit(context_.settings(), kind), lang());
  _update_history_widgets();
  // While the layout is being restored nothing is written, whatever the caller asks, since a save
  // at that point could store a layout only partly read.
  if (save && !context_.layout_restoring()) context_.save_layout();
}

bool InputFields::_delete_history_entry(const QString& kind) {
  QComboBox* field = kind == "number" ? number_entry_ : file_entry_;
  auto* list = history_of(histories_, kind);
  if (!field || !list) return false;
  // The shown text goes through the same cleaning as the stored entries, so the two can be
  // compared directly. A text that is empty or not in the list leaves everything as it is and
  // gives false.
  const std::string value = clean_history_entry(kind.toStdString(), field->currentText().toStdString(), lang());
  auto it = std::find(list->begin(), list->end(), value);
  if (value.empty() || it == list->end()) return false;
  list->erase(it);
  _update_history_widgets();
  context_.save_layout();
  // Has to come after the refill, which restores the text of the field and so has just put the
  // deleted entry back into it.
  field->setEditText(QString());
  const QString label = context_._t("input", kind == "number" ? "number_history" : "file_history");
  context_._show_status_notice(context_.text("input", "history_entry_deleted", {{"history", label}}));
  return true;
}

void InputFields::_update_history_widgets() {
  fill_history_combo(number_entry_, histories_.number);
  fill_history_combo(file_entry_, histories_.file);
  fit_number_field();
}

void InputFields::fit_number_field() {
  if (!number_entry_) return;
  qsizetype longest = number_entry_->currentText().size();
  for (const std::string& item : histories_.number)
    longest = std::max(longest, QString::fromStdString(item).size());
  // One character is added as slack and the result is kept between 22 and 64: a longest text of 10
  // characters gives 22, one of 32 gives 33, and one of 80 gives 64.
  const int chars = static_cast<int>(std::clamp<qsizetype>(longest + 1, NUMBER_FIELD_CHARS, NUMBER_FIELD_MAX_CHARS));
  if (chars != number_entry_->minimumContentsLength()) number_entry_->setMinimumContentsLength(chars);
}

bool InputFields::eventFilter(QObject* watched, QEvent* event) {
  const bool number_field = number_entry_ && watched == number_entry_->lineEdit();
  const bool file_field = file_entry_ && watched == file_entry_->lineEdit();
  if ((number_field || file_field) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
      _delete_history_entry(number_field ? "number" : "file");
      // The key is swallowed even when no entry matched, so in these two fields Ctrl+Delete and
      // Ctrl+Backspace do not reach the line edit, where they would delete a word.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora::inspector
