// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/time_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vemora::timeline {
namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::microseconds;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Maps instants to horizontal positions on an axis that leaves out long empty gaps. fit() sorts
// the times, groups them into clusters, joins clusters until they fit the width, and turns each
// into a padded segment with a break between neighbours. Major times steer how the width is
// shared, while stretches with only minor times get a small fixed width. place_ticks() runs last
// because it positions its ticks through x(), which needs the finished segments.
constexpr double TICK_LABEL_GAP = 14.0;

// A run of neighbouring times. The major range covers only the major times inside it and means
// something only while major is set.
struct Cluster {
  UtcTime first{};  // first and last instant
  UtcTime last{};
  bool major = false;
  UtcTime major_first{};
  UtcTime major_last{};

  // The next cluster must not start before this one, as its end is taken over without a
  // comparison.
  void join(const Cluster& next) {
    last = next.last;
    if (next.major) {
      if (!major) major_first = next.major_first;
      major_last = next.major_last;
      major = true;
    }
  }
};

double to_seconds(UtcTime::duration d) { return static_cast<double>(d.count()) / 1e6; }

std::string date_text(UtcTime t) {
  const year_month_day ymd{floor<days>(t)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

enum class Unit { seconds, months, years };
struct Step {
  Unit unit;
  long long n;
};

// Ascending order matters: place_ticks() takes the first step whose labels have enough room.
constexpr Step STEPS[] = {
    {Unit::seconds, 600},     {Unit::seconds, 1800},    {Unit::seconds, 3600},    {Unit::seconds, 7200},
    {Unit::seconds, 10800},   {Unit::seconds, 21600},   {Unit::seconds, 43200},   {Unit::seconds, 86400},
    {Unit::seconds, 172800},  {Unit::seconds, 432000},  {Unit::seconds, 604800},  {Unit::seconds, 1209600},
    {Unit::months, 1},        {Unit::months, 2},        {Unit::months, 3},        {Unit::months, 6},
    {Unit::years, 1},         {Unit::years, 2},         {Unit::years, 5},         {Unit::years, 10},
    {Unit::years, 20},        {Unit::years, 50},        {Unit::years, 100},       {Unit::years, 1000}};

// Months and years use mean lengths, which is enough to estimate the room between ticks;
// tick_times() follows the real calendar.
double step_seconds(const Step& step) {
  switch (step.unit) {
    case Unit::seconds: return static_cast<double>(step.n);
    case Unit::months: return static_cast<double>(step.n) * 30.4368 * 86400.0;
    case Unit::years: return static_cast<double>(step.n) * 365.2425 * 86400.0;
  }
  return 0;
}

std::string tick_label(UtcTime t, const Step& step, bool one_day) {
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const std::chrono::hh_mm_ss<seconds> tod{floor<seconds>(t - day)};
  char buf[32];
  if (step.unit == Unit::years) {
    std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(ymd.year()));
  } else if (step.unit == Unit::months) {
    std::snprintf(buf, sizeof buf, "%04d-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()));
  } else if (step.n >= 86400) {
    return date_text(t);
  } else if (one_day) {
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()));
  } else {
    std::snprintf(buf, sizeof buf, "%02u-%02u %02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()));
  }
  return buf;
}

// Must match the formats in tick_label(): "2026", "2026-01", "2026-01-03", "04:05" and "01-03
// 04:05".
std::size_t label_chars(const Step& step, bool one_day) {
  if (step.unit == Unit::years) return 4;
  if (step.unit == Unit::months) return 7;
  if (step.n >= 86400) return 10;
  return one_day ? 5 : 11;
}

// The tick instants of one step inside [begin, end], aligned to round values.
std::vector<UtcTime> tick_times(UtcTime begin, UtcTime end, const Step& step) {
  std::vector<UtcTime> out;
  if (step.unit == Unit::seconds) {
    const long long b = floor<seconds>(begin).time_since_epoch().count();
    // Rounds down to a multiple of the step, also before 1970 where % gives a negative remainder:
    // -100 with step 600 gives -600. Multiples count from 1970-01-01, a Thursday, so weekly ticks
    // fall on Thursdays.
    long long first = b - ((b % step.n) + step.n) % step.n;
    if (UtcTime(seconds(first)) < begin) first += step.n;
    for (long long s = first; UtcTime(seconds(s)) <= end; s += step.n) out.push_back(UtcTime(seconds(s)));
    return out;
  }
  const year_month_day start{floor<days>(begin)};
  if (step.unit == Unit::months) {
    long long index = static_cast<long long>(static_cast<int>(start.year())) * 12 +
                      (static_cast<unsigned>(start.month()) - 1);
    // Months are counted through from year 0, so steps line up with the year. From May 2026 with
    // step 3, index 24316 moves up by 2 to 24318, which is July.
    index += (step.n - index % step.n) % step.n;
    for (;; index += step.n) {
      const std::chrono::year y{static_cast<int>(index / 12)};
      const std::chrono::month m{static_cast<unsigned>(index % 12 + 1)};
      const UtcTime t = sys_days{y / m / 1};
      if (t > end) break;
      // The first candidate may be the start of the month that begin lies in, and so before begin.
      if (t >= begin) out.push_back(t);
    }
    return out;
  }
  long long y = static_cast<int>(start.year());
  // Rounds up to a multiple of the step: 2026 with step 5 gives 2030.
  y += (step.n - ((y % step.n) + step.n) % step.n) % step.n;
  for (;; y += step.n) {
    const UtcTime t = sys_days{std::chrono::year{static_cast<int>(y)} / 1 / 1};
    if (t > end) break;
    if (t >= begin) out.push_back(t);
  }
  return out;
}

}  // namespace

TimeAxis TimeAxis::fit(std::vector<UtcTime> times, double x0, double x1, double char_width,
                       std::vector<UtcTime> minor_times, UtcTime::duration break_gap) {
  TimeAxis axis;
  // The axis returned here has no segments, and x() then answers 0 for any time. place_ticks()
  // must not run on it, as it reads the first and last segment.
  if ((times.empty() && minor_times.empty()) || x1 <= x0) return axis;
  // Without major times every time counts as one.
  if (times.empty()) times.swap(minor_times);
  std::vector<std::pair<UtcTime, bool>> all;
  all.reserve(times.size() + minor_times.size());
  for (UtcTime t : times) all.emplace_back(t, true);
  for (UtcTime t : minor_times) all.emplace_back(t, false);
  // The grouping below compares each time only with the end of the latest cluster, which works
  // only in ascending order.
  std::sort(all.begin(), all.end());
  std::vector<Cluster> clusters;
  for (const auto& [t, major] : all) {
    const Cluster single{t, t, major, t, t};
    // A gap of exactly break_gap does not split.
    if (clusters.empty() || t - clusters.back().last > break_gap) {
      clusters.push_back(single);
    } else {
      clusters.back().join(single);
    }
  }
  // Late submissions scattered over years make one narrow stretch, not many.
  std::vector<Cluster> joined;
  for (const auto& cluster : clusters) {
    // Only direct neighbours without major times are joined, so a major stretch between two minor
    // ones keeps them apart.
    if (!joined.empty() && !joined.back().major && !cluster.major &&
        cluster.first - joined.back().last <= UtcTime::duration(days(AXIS_MINOR_JOIN_DAYS))) {
      joined.back().join(cluster);
    } else {
      joined.push_back(cluster);
    }
  }
  clusters = std::move(joined);
  // Too many stretches for the width: join the closest ones.
  const std::size_t max_segments = std::max<std::size_t>(
      1, static_cast<std::size_t>((x1 - x0 + AXIS_BREAK_WIDTH) / (AXIS_MIN_SEGMENT_WIDTH + AXIS_BREAK_WIDTH)));
  // At least two clusters exist inside the loop, so closest + 1 is valid. On equal gaps the
  // leftmost pair is joined.
  while (clusters.size() > max_segments) {
    std::size_t closest = 0;
    for (std::size_t i = 1; i + 1 < clusters.size(); ++i) {
      if (clusters[i + 1].first - clusters[i].last < clusters[closest + 1].first - clusters[closest].last) closest = i;
    }
    clusters[closest].join(clusters[closest + 1]);
    clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(closest + 1));
  }

  // Room either side so the first and last marks do not sit on the edge,
  // never more than a third of the neighbouring gap.
  std::vector<std::pair<UtcTime, UtcTime>> spans;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const auto length = clusters[i].last - clusters[i].first;
    // A stretch of 60 hours gets 2 hours on each side, one of 10 hours gets the minimum of 30
    // minutes. A single instant thereby gains a length too.
    auto pad = std::max<UtcTime::duration>(length / 30, std::chrono::minutes(30));
    auto pad_before = pad;
    auto pad_after = pad;
    // As both neighbours take at most a third of the gap, their spans cannot meet and the segments
    // stay in time order, which the search in x() relies on.
    if (i > 0) pad_before = std::min<UtcTime::duration>(pad, (clusters[i].first - clusters[i - 1].last) / 3);
    if (i + 1 < clusters.size()) {
      pad_after = std::min<UtcTime::duration>(pad, (clusters[i + 1].first - clusters[i].last) / 3);
    }
    spans.emplace_back(clusters[i].first - pad_before, clusters[i].last + pad_after);
  }

  // Widths grow with the square root of the time a stretch's major times
  // cover: a night next to a decade still gets room to show its marks apart.
  const std::size_t n = spans.size();
  std::size_t minor_count = 0;
  for (const auto& cluster : clusters) minor_count += !cluster.major;
  const double minor_width =
      std::min(AXIS_MINOR_SEGMENT_WIDTH, (x1 - x0) / static_cast<double>(2 * n));
  const double available = (x1 - x0) - AXIS_BREAK_WIDTH * static_cast<double>(n - 1) -
                           minor_width * static_cast<double>(minor_count);
  // At least one: the times are not empty at this point, and joining never clears the major flag.
  const std::size_t major_count = n - minor_count;
  std::vector<double> weights;
  double total = 0;
  for (const auto& cluster : clusters) {
    const auto length = cluster.major ? cluster.major_last - cluster.major_first : UtcTime::duration{};
    // The floor of one hour gives a lone instant a weight of 60 and keeps the total above zero.
    // Ten years are about 8766 times as long as ten hours but weigh only about 94 times as much.
    weights.push_back(cluster.major ? std::sqrt(std::max(3600.0, to_seconds(length))) : 0.0);
    total += weights.back();
  }
  // When the minimum widths do not fit, the major stretches share the available width equally and
  // spare becomes zero.
  const double base = std::min(AXIS_MIN_SEGMENT_WIDTH, available / static_cast<double>(major_count));
  const double spare = available - base * static_cast<double>(major_count);
  double x = x0;
  for (std::size_t i = 0; i < n; ++i) {
    const double width = clusters[i].major ? base + spare * weights[i] / total : minor_width;
    AxisSegment segment{spans[i].first, spans[i].second, x, x + width, {}};
    // Dates come from the cluster, not from the padded span, so the caption names no day that only
    // the padding reaches.
    const std::string first = date_text(clusters[i].first);
    const std::string last = date_text(clusters[i].last);
    std::vector<std::string> captions;
    // Captions are tried from long to short: full dates, then years. If neither fits, the caption
    // stays empty.
    captions.push_back(first == last ? first : first + " \xe2\x80\x93 " + last);
    captions.push_back(first.substr(0, 4) == last.substr(0, 4) ? first.substr(0, 4)
                                                               : first.substr(0, 4) + "\xe2\x80\x93" + last.substr(0, 4));
    for (const auto& caption : captions) {
      // The dash is one character wide but three bytes long.
      std::size_t chars = 0;
      for (unsigned char c : caption) chars += (c & 0xC0) != 0x80;
      if (static_cast<double>(chars) * char_width <= width - 4) {
        segment.caption = caption;
        break;
      }
    }
    axis.segments_.push_back(std::move(segment));
    x += width;
    if (i + 1 < n) {
      axis.breaks_.push_back({x, x + AXIS_BREAK_WIDTH});
      x += AXIS_BREAK_WIDTH;
    }
  }
  axis.place_ticks(char_width);
  return axis;
}

void TimeAxis::place_ticks(double char_width) {
  for (const auto& segment : segments_) {
    const double span_seconds = std::max(1.0, to_seconds(segment.end - segment.begin));
    const double px_per_second = (segment.x1 - segment.x0) / span_seconds;
    const bool one_day = floor<days>(segment.begin) == floor<days>(segment.end);
    // Stays in use when even the coarsest step has too little room; the pass over the ticks below
    // then drops labels that collide.
    const Step* chosen = &STEPS[std::size(STEPS) - 1];
    for (const Step& step : STEPS) {
      const double room = static_cast<double>(label_chars(step, one_day)) * char_width + TICK_LABEL_GAP;
      // For a segment within one day and 6.6 pixels per character, a label needs 5 * 6.6 + 14 = 47
      // pixels. At 0.01 pixels per second one hour gives 36 and two hours give 72, so two hours
      // are chosen.
      if (step_seconds(step) * px_per_second >= room) {
        chosen = &step;
        break;
      }
    }
    for (UtcTime t : tick_times(segment.begin, segment.end, *chosen)) {
      ticks_.push_back({x(t), tick_label(t, *chosen, one_day)});
    }
  }
  // Ticks near the edges of two segments may still meet: keep the left one.
  // A label may reach a little into the margins, never out of the picture.
  std::vector<AxisTick> kept;
  double last_right = -1e300;
  const double left_end = segments_.front().x0 - 6 * char_width;
  const double right_end = segments_.back().x1 + char_width;
  for (auto& tick : ticks_) {
    // The byte count serves as the character count because tick labels are plain ASCII.
    const double half = static_cast<double>(tick.label.size()) * char_width / 2;
    // Segments and their ticks run from left to right, so comparing with the last kept label is
    // enough. A dropped tick leaves last_right alone.
    if (tick.x - half < last_right + TICK_LABEL_GAP / 2) continue;
    if (tick.x - half < left_end || tick.x + half > right_end) continue;
    last_right = tick.x + half;
    kept.push_back(std::move(tick));
  }
  ticks_ = std::move(kept);
}

double TimeAxis::x(UtcTime time) const {
  if (segments_.empty()) return 0;
  // Finds the first segment that begins after the time; the one before it either holds the time or
  // ends ahead of it.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), time,
                             [](UtcTime t, const AxisSegment& s) { return t < s.begin; });
  if (it == segments_.begin()) return segments_.front().x0;
  const AxisSegment& s = *(it - 1);
  // A time inside a break lands on the right edge of the segment before it, and a time after the
  // last segment on the end of the axis.
  if (time >= s.end) return s.x1;
  const double fraction = to_seconds(time - s.begin) / std::max(1e-6, to_seconds(s.end - s.begin));
  return s.x0 + fraction * (s.x1 - s.x0);
}

}  // namespace vemora::timeline
