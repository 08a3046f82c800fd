// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/summary/station_summary_model.h"

#include <compare>
#include <optional>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "base/ascii_text.h"
#include "inspector/core/summary/summary_texts.h"
#include "inspector/core/text/ui_texts.h"
#include "timeline/palette.h"

namespace vemora::inspector {
namespace {

// Shows the flattened station summary as a Qt table, and sorts and filters it. set_summary() swaps
// in a whole new view and resets the model; data() then turns a line into text, alignment, font
// and background on request, using the stored language and font. Sorting bypasses those texts: the
// proxy's lessThan() asks compare(), which ranks raw values with the helpers below. The proxy's
// filter tests the same lines against an object key. line() and compare() take source rows, so a
// proxy row has to be mapped first.
constexpr const char* HEADER_KEYS[StationSummaryModel::COLUMN_COUNT] = {
    "column_object",       "column_opposition",          "column_station",
    "column_observations", "column_first_observation",   "column_first_submission",
    "column_nights_before_ready", "column_median_delay", "column_result"};

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Absent values after every present one.
template <typename T>
std::weak_ordering compare_optional(const std::optional<T>& a, const std::optional<T>& b) {
  // When just one side is present it ranks lower, which puts absent values last in an ascending
  // sort and first in a descending one.
  if (a.has_value() != b.has_value()) return a.has_value() ? std::weak_ordering::less : std::weak_ordering::greater;
  if (!a) return std::weak_ordering::equivalent;
  if (*a < *b) return std::weak_ordering::less;
  if (*b < *a) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

// Wraps plain values so they share the ordering above; both are present, so the type's operator<
// decides.
template <typename T>
std::weak_ordering compare_values(const T& a, const T& b) {
  return compare_optional(std::optional<T>(a), std::optional<T>(b));
}

// Won, lost (the closest first), competed, out; then the result text.
std::weak_ordering compare_results(const StationSummaryRow& a, const StationSummaryRow& b) {
  // The enum's numeric order is the ranking, so reordering StationStanding would reorder the
  // result column.
  if (auto c = compare_values(static_cast<int>(a.standing), static_cast<int>(b.standing)); c != 0) return c;
  // Within one standing a row without a distance follows those with one: 60 s, 3600 s, then
  // absent.
  if (auto c = compare_optional(a.loser_distance_seconds, b.loser_distance_seconds); c != 0) return c;
  // No language is passed here, so switching the language leaves the sort order alone.
  return compare_values(station_standing_text(a), station_standing_text(b));
}

}  // namespace

StationSummaryModel::StationSummaryModel(QObject* parent) : QAbstractTableModel(parent) {}

void StationSummaryModel::set_summary(StationSummaryView view) {
  // The reset makes views and the proxy drop their indexes and row mapping. References taken from
  // line() before the swap must not be used after it.
  beginResetModel();
  view_ = std::move(view);
  endResetModel();
}

void StationSummaryModel::set_language(const std::string& lang) {
  const std::string code(text_language(lang));
  // Compares the code text_language() returned, so two inputs that map to the same code trigger no
  // repaint.
  if (code == lang_) return;
  lang_ = code;
  emit headerDataChanged(Qt::Horizontal, 0, COLUMN_COUNT - 1);
  // With no lines, rowCount() - 1 would be -1 and the range invalid. No roles are named, which
  // tells views that any of them may have changed.
  if (!view_.lines.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, COLUMN_COUNT - 1));
}

void StationSummaryModel::set_font(const QFont& font) {
  font_ = font;
  if (!view_.lines.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, COLUMN_COUNT - 1), {Qt::FontRole});
}

int StationSummaryModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(view_.lines.size());
}

int StationSummaryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant StationSummaryModel::data(const QModelIndex& index, int role) const {
  // Guards line(), which does no range check of its own; an unknown column ends in the switch's
  // default instead.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SummaryLine& l = line(index.row());
  const StationSummaryRow& s = l.station;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case OBJECT: return qt(view_.objects[l.object].designation);
      case OPPOSITION: return s.opposition_no ? QString::number(*s.opposition_no) : QStringLiteral("-");
      case STATION: return qt(s.station);
      case OBSERVATIONS: return QString::number(s.observations);
      case FIRST_OBSERVATION: return qt(summary_time_text(s.first_observation));
      case FIRST_SUBMISSION: return qt(summary_time_text(s.first_submission));
      case NIGHTS_BEFORE_READY: return s.nights_before_ready ? QString::number(*s.nights_before_ready) : QStringLiteral("-");
      case MEDIAN_DELAY: return qt(summary_delay_text(s.median_delay_seconds, lang_));
      case RESULT: return qt(summary_result_text(s, lang_));
      default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    // Columns holding quantities are right-aligned, the others left-aligned; the "-" of an absent
    // value follows its column.
    const bool counts = index.column() == OPPOSITION || index.column() == OBSERVATIONS ||
                        index.column() == NIGHTS_BEFORE_READY || index.column() == MEDIAN_DELAY;
    return QVariant::fromValue(Qt::AlignVCenter | (counts ? Qt::AlignRight : Qt::AlignLeft));
  }
  // The stations that could have won stand out, the winner in the table's winner colour.
  if (role == Qt::FontRole && s.contender) {
    // Starts from the font given to set_font(), so only the weight differs. Other rows return no
    // font and keep the view's own.
    QFont bold = font_;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::BackgroundRole && s.standing == StationStanding::won) {
    // The length is passed along with data(), so the conversion does not depend on a terminating
    // null.
    return QBrush(QColor(QString::fromUtf8(timeline::WINNER_BLINK_COLOUR.data(),
                                           static_cast<int>(timeline::WINNER_BLINK_COLOUR.size()))));
  }
  return {};
}

QVariant StationSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The bounds check also protects HEADER_KEYS, which is indexed by section and must stay in the
  // order of Column.
  if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
  if (role == Qt::DisplayRole) return qt(ui_text(lang_, "summary", HEADER_KEYS[section]));
  return {};
}

int StationSummaryModel::compare(int a, int b, int column) const {
  const SummaryLine& la = line(a);
  const SummaryLine& lb = line(b);
  const StationSummaryRow& x = la.station;
  const StationSummaryRow& y = lb.station;
  std::weak_ordering order = std::weak_ordering::equivalent;
  switch (column) {
    case OBJECT:
      // Names compare without regard to ASCII case but character by character, not by number:
      // "2024 PT10" sorts before "2024 PT5" because '1' is below '5'.
      order = compare_values(ascii::lower(view_.objects[la.object].designation),
                             ascii::lower(view_.objects[lb.object].designation));
      break;
    case OPPOSITION: order = compare_optional(x.opposition_no, y.opposition_no); break;
    case STATION: order = compare_values(ascii::lower(x.station), ascii::lower(y.station)); break;
    case OBSERVATIONS: order = compare_values(x.observations, y.observations); break;
    case FIRST_OBSERVATION: order = compare_optional(x.first_observation, y.first_observation); break;
    case FIRST_SUBMISSION: order = compare_optional(x.first_submission, y.first_submission); break;
    case NIGHTS_BEFORE_READY: order = compare_optional(x.nights_before_ready, y.nights_before_ready); break;
    case MEDIAN_DELAY: order = compare_optional(x.median_delay_seconds, y.median_delay_seconds); break;
    case RESULT: order = compare_results(x, y); break;
    // An unknown column makes all lines equal, which leaves the proxy with the summary's order.
    default: break;
  }
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The proxy keeps a reference to the model, so the model has to outlive it.
StationSummaryProxy::StationSummaryProxy(StationSummaryModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
  setSourceModel(&model_);
}

void StationSummaryProxy::set_object_filter(const std::string& key) {
  if (key == object_key_) return;
  object_key_ = key;
  // Reruns filterAcceptsRow() on the source rows; the keys being sorted are unchanged.
  invalidateFilter();
}

// `proxy_row` must be a row currently shown, since the mapped row goes to line() unchecked.
const SummaryLine& StationSummaryProxy::line_at(int proxy_row) const {
  return model_.line(mapToSource(index(proxy_row, 0)).row());
}

// Qt sorts descending by calling this with the sides exchanged. For equal keys in rows 2 and 5 it
// asks about (5, 2); 5 > 2 is true, so row 2 still comes first.
bool StationSummaryProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const int order = model_.compare(left.row(), right.row(), left.column());
  if (order != 0) return order < 0;
  // Equal keys keep the summary's order in either direction, whatever the
  // order of the sort before.
  return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

bool StationSummaryProxy::filterAcceptsRow(int source_row, const QModelIndex&) const {
  return passes_object_filter(model_.line(source_row), object_key_);
}

}  // namespace vemora::inspector
