// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/summary/station_summary_window.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "engine/discovery/station_summary.h"
#include "inspector/context/inspector_context.h"
#include "inspector/core/context/features.h"
#include "inspector/input/run_input.h"

namespace vemora::inspector {
namespace {

// Fits a 1366x768 screen beside the main window's frame.
constexpr int DEFAULT_WIDTH = 1100;
constexpr int DEFAULT_HEIGHT = 480;
// Room on either side of a cell's text, so a right-aligned count does not
// run into the text of the next column.
constexpr int CELL_PADDING = 6;

class PaddedCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem inner(option);
    inner.rect.adjust(CELL_PADDING, 0, -CELL_PADDING, 0);
    // The row's background and selection still span the whole cell.
    QStyleOptionViewItem whole(option);
    initStyleOption(&whole, index);
    whole.text.clear();
    QStyle* style = whole.widget ? whole.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &whole, painter, whole.widget);
    inner.backgroundBrush = Qt::NoBrush;
    inner.state &= ~QStyle::State_Selected;
    inner.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, inner, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * CELL_PADDING, 0);
  }
};

}  // namespace

StationSummaryWindow::StationSummaryWindow(InspectorContext& context, const RunInput& input, QWidget* parent)
    : QObject(parent), context_(context), input_(input), parent_(parent), model_(this), proxy_(model_, this) {
  connect(&context_, &InspectorContext::language_changed, this, &StationSummaryWindow::retranslate);
  connect(&context_, &InspectorContext::font_changed, this, &StationSummaryWindow::refont);
  context_.register_feature(features::STATION_SUMMARY, [this] { show_window(); });
}

// The window belongs to the main window, which may already have deleted it.
StationSummaryWindow::~StationSummaryWindow() { delete window_.data(); }

void StationSummaryWindow::create_window() {
  // A tool window of the main window, as the timeline window is.
  window_ = new QWidget(parent_ ? parent_->window() : nullptr, Qt::Tool);
  window_->setObjectName(QStringLiteral("station_summary_window"));
  window_->resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
  auto* layout = new QVBoxLayout(window_);
  headline_ = new QLabel(window_);
  headline_->setTextFormat(Qt::PlainText);
  headline_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  headline_->setWordWrap(true);
  view_ = new QTreeView(window_);
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setAlternatingRowColors(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setModel(&proxy_);
  view_->setItemDelegate(new PaddedCells(view_));
  // The summary's own order until a header is clicked.
  view_->header()->setSortIndicator(-1, Qt::AscendingOrder);
  view_->setSortingEnabled(true);
  view_->header()->setStretchLastSection(true);
  connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) { line_clicked(index.row()); });
  layout->addWidget(headline_);
  layout->addWidget(view_, 1);
  window_->installEventFilter(this);
  rows_changed_ = true;
  retranslate();
  refont();
}

void StationSummaryWindow::show_window() {
  if (!window_) create_window();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void StationSummaryWindow::set_rows(std::shared_ptr<const std::vector<WamoMatchRow>> rows) {
  if (rows == rows_) return;
  rows_ = std::move(rows);
  rows_changed_ = true;
  update_view();
}

void StationSummaryWindow::set_object_filter(const std::string& key) {
  object_key_ = key;
  update_view();
}

void StationSummaryWindow::retranslate() {
  model_.set_language(context_.language().toStdString());
  if (!window_) return;
  window_->setWindowTitle(context_._t("summary", "station_summary"));
  update_headline();
}

void StationSummaryWindow::refont() {
  model_.set_font(context_.text_font());
  if (!view_) return;
  view_->setFont(context_.text_font());
  view_->header()->setFont(context_.bold_font());
  headline_->setFont(context_.bold_font());
  fit_columns();
}

void StationSummaryWindow::fit_columns() {
  if (!view_) return;
  QHeaderView* header = view_->header();
  header->resizeSections(QHeaderView::ResizeToContents);
}

bool StationSummaryWindow::eventFilter(QObject* watched, QEvent* event) {
  // However the window comes back on screen, it shows the current run.
  if (watched == window_ && event->type() == QEvent::Show) apply_to_view();
  return QObject::eventFilter(watched, event);
}

void StationSummaryWindow::update_view() {
  if (window_ && window_->isVisible()) apply_to_view();
}

void StationSummaryWindow::apply_to_view() {
  if (rows_changed_) {
    rebuild();
    rows_changed_ = false;
  }
  proxy_.set_object_filter(object_key_);
  update_headline();
}

void StationSummaryWindow::rebuild() {
  if (!rows_ || rows_->empty()) {
    model_.clear();
    return;
  }
  // As the command line builds it: the run's delay limit, and the input's
  // X-year lines, which never reached WAMO.
  StationSummaryOptions options;
  options.max_submission_delay_years = context_.settings().max_submission_delay_years;
  const std::vector<std::string> lines = input_.input_lines();
  options.input_lines = lines;
  model_.set_summary(summary_view(build_station_summary(*rows_, options), *rows_));
  fit_columns();
}

void StationSummaryWindow::update_headline() {
  if (!headline_) return;
  const std::string lang = context_.language().toStdString();
  const StationSummaryView& summary = model_.view();
  if (summary.lines.empty()) {
    headline_->setText(context_._t("summary", "no_stations"));
    return;
  }
  // The objects that have a line under the filter, in the summary's order.
  std::vector<bool> shown(summary.objects.size(), false);
  for (const SummaryLine& line : summary.lines) {
    if (passes_object_filter(line, object_key_)) shown[line.object] = true;
  }
  QStringList text;
  for (std::size_t o = 0; o < summary.objects.size(); ++o) {
    if (shown[o]) text << QString::fromStdString(object_headline(summary.objects[o], lang));
  }
  headline_->setText(text.join('\n'));
}

void StationSummaryWindow::line_clicked(int proxy_row) {
  if (proxy_row < 0 || proxy_row >= proxy_.rowCount()) return;
  QList<int> rows;
  for (std::size_t row : proxy_.line_at(proxy_row).station.rows) rows.push_back(static_cast<int>(row));
  emit rows_selected(rows);
}

}  // namespace vemora::inspector
