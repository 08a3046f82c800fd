// SPDX-License-Identifier: BSD-3-Clause
#include "timeline/timeline_svg.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "engine/formats/obs80.h"
#include "timeline/palette.h"
#include "timeline/row_values.h"

namespace vemora::timeline {
namespace {

// Writes a laid-out timeline as an SVG document. The positions come from the timeline, and the
// functions here add small offsets and append markup to one shared Out buffer: the legend first,
// then panel by panel. SVG paints in document order, so the order of calls decides what covers
// what: lanes and bands, then delay lines, then marks, then labels. Tooltips are read from the
// rows by a mark's index, so the caller must pass the same rows, in the same order, from which the
// timeline was built.
constexpr std::string_view STYLE =
    "text{font-family:'DejaVu Sans Mono',monospace;font-size:11px}"
    ".heading{font-weight:bold}.lane-title{font-weight:bold}"
    ".lane{fill:#fafafa;stroke:#e0e0e0}.lane.discovery{fill:#fffaf0;stroke:#ffb000}"
    ".band{fill-opacity:.12}.track{stroke:#d0d0d0;stroke-width:.8}"
    ".delay{fill:none;stroke-width:.6;stroke-opacity:.45}.delay.late{stroke-dasharray:3 2;stroke-opacity:.8}"
    ".delay.winner{stroke:#ffb000;stroke-width:2.5;stroke-opacity:1}"
    ".submission{fill:none;stroke-width:.8}"
    ".ready{stroke:#000;stroke-width:1.2;stroke-dasharray:5 3}"
    ".axis{stroke:#555;stroke-width:1}.tick{stroke:#555}"
    ".break{fill:#fff;stroke:#999;stroke-width:1}"
    ".leader{fill:none;stroke:#888;stroke-width:.6}"
    ".mark{stroke-width:.8}.mark.winner{stroke:#000;stroke-width:1.2}"
    ".mark.close-loser{stroke:#c00000;stroke-width:1.6}"
    ".mark.late,.mark.invalid-code,.mark.no-match{fill:#fff}"
    ".caption{fill:#666}";
// Only documents that show the decisive window and the delays carry these.
constexpr std::string_view DETAIL_STYLE =
    ".zoom{fill:#ffb000;fill-opacity:.22}.bracket{stroke:#a06000;stroke-width:3}"
    ".link{fill:none;stroke:#a06000;stroke-width:.8;stroke-dasharray:4 3}"
    ".stripe{fill:#000;fill-opacity:.035}.grid{stroke:#e4e4e4;stroke-width:.8}"
    ".bar{fill-opacity:.45}.count{font-size:10px}"
    ".halo{paint-order:stroke;stroke:#fff;stroke-width:4px;stroke-linejoin:round}";
// The same darker orange that the model gives the winner's label, here for the winner's station
// name.
constexpr std::string_view WINNER_TEXT = "#a06000";

// Fills the buffer from the last digit backwards, so short values get leading zeros and digits
// beyond the width are lost: 7 at width 2 gives 07, 123 gives 23. The width must not exceed the 8
// characters of the buffer.
void append_digits(std::string& out, long long value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// YYYY-MM-DD HH:MM:SS, the table's form.
void append_time(std::string& out, UtcTime value) {
  using namespace std::chrono;
  // floor goes to the earlier day even before 1970, so the rest is never negative: one hour before
  // the epoch becomes the last day of 1969 and 23 hours.
  const auto day = floor<days>(value);
  const year_month_day date{day};
  const hh_mm_ss<seconds> tod{floor<seconds>(value - day)};
  append_digits(out, static_cast<int>(date.year()), 4);
  out.push_back('-');
  append_digits(out, static_cast<unsigned>(date.month()), 2);
  out.push_back('-');
  append_digits(out, static_cast<unsigned>(date.day()), 2);
  out.push_back(' ');
  append_digits(out, tod.hours().count(), 2);
  out.push_back(':');
  append_digits(out, tod.minutes().count(), 2);
  out.push_back(':');
  append_digits(out, tod.seconds().count(), 2);
}

// Written straight into the document's buffer: a large run has a title for
// every one of its rows.
void append_mark_title(std::string& out, const WamoMatchRow& row, std::size_t row_index, MarkKind kind,
                       const TimelineTexts& t) {
  // The title is collected as plain text; symbol escapes it when it goes into the document.
  out.append(t.row);
  // Readers see row numbers from 1, while the data-row attribute keeps the index from 0.
  out.append(std::to_string(row_index + 1));
  out.append(": ");
  out.append(table_station(row));
  // A missing time drops its whole phrase, so no empty label is left in the title.
  if (row.observation_datetime) {
    out.append(t.observed_at);
    append_time(out, *row.observation_datetime);
  }
  if (row.submitted_at) {
    out.append(t.submitted_at);
    append_time(out, *row.submitted_at);
  }
  out.append(t.night_at);
  // The night stored in the row takes precedence; it is worked out only when that field is empty.
  out.append(row.observation_night.empty() ? table_night(row) : row.observation_night);
  switch (kind) {
    case MarkKind::winner: out.append(t.kind_winner); break;
    case MarkKind::late: out.append(t.kind_late); break;
    case MarkKind::close_loser: out.append(t.kind_close_loser); break;
    case MarkKind::invalid_code: out.append(t.kind_invalid_code); break;
    case MarkKind::no_match: out.append(t.kind_no_match); break;
    case MarkKind::no_submission: out.append(t.kind_no_submission); break;
    // A plain candidate needs no remark. The switch has no default, so a compiler can warn when a
    // new kind is not handled here.
    case MarkKind::candidate: break;
  }
}

// A growing text buffer whose helpers return the buffer itself, so calls can be chained. The <<
// operators copy their text unchanged and suit markup; texts that may hold markup characters have
// to go through escaped.
class Out {
 public:
  // Reserves 64 KiB at once, so that the many small appends seldom have to move the text.
  Out() { text_.reserve(1 << 16); }
  Out& operator<<(std::string_view s) {
    text_.append(s);
    return *this;
  }
  Out& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  // Coordinates to a tenth of a pixel.
  Out& num(double value) {
    char buf[32];
    // to_chars ignores the locale, so the decimal sign is always the point that SVG requires.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    // Shortens whole numbers, 12.0 to 12, to keep the document small. A value such as -0.04 is
    // first written as -0.0, then cut to -0, which the next line turns into 0.
    if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.remove_suffix(2);
    if (s == "-0") s = "0";
    text_.append(s);
    return *this;
  }
  Out& integer(std::size_t value) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    text_.append(buf, end);
    return *this;
  }
  // XML text: markup characters escaped, and valid UTF-8 only, since a
  // cut-off character from an input line would make the document unreadable.
  Out& escaped(std::string_view raw) {
    // Declared outside the branch because s may point into it until the end of the method.
    std::string repaired;
    std::string_view s = raw;
    // Pure ASCII is valid UTF-8 already, so the common case avoids making a copy.
    if (!is_ascii(raw)) {
      repaired = utf8_sanitize(raw);
      s = repaired;
    }
    // Plain runs are copied whole; only the few special characters are
    // replaced one by one.
    std::size_t plain = 0;
    // For a<b the loop copies a, writes the escape for the bracket and sets plain to 2; the append
    // after the loop then adds b.
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      // Without the cast, bytes of multi-byte characters would be negative where char is signed,
      // and would be taken for control characters.
      const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
      if (c != '&' && c != '<' && c != '>' && c != '"' && !control) continue;
      text_.append(s.substr(plain, i - plain));
      plain = i + 1;
      switch (c) {
        case '&': text_.append("&amp;"); break;
        case '<': text_.append("&lt;"); break;
        case '>': text_.append("&gt;"); break;
        // Quotes matter because the panel also writes an attribute value, the object's name,
        // through this method.
        case '"': text_.append("&quot;"); break;
        default: text_.push_back(' ');  // control characters are not allowed in XML text
      }
    }
    text_.append(s.substr(plain));
    return *this;
  }
  // Moves the text out, so the buffer is finished after this call.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Writes one text element, with y as the baseline. Only the content is escaped; colour, class and
// anchor are copied as they are. Empty ones are left out, so a text without a fill inherits its
// colour.
void text(Out& out, double x, double y, std::string_view content, std::string_view fill = {},
          std::string_view css_class = {}, std::string_view anchor = {}) {
  out << "<text x=\"";
  out.num(x) << "\" y=\"";
  out.num(y) << '"';
  if (!css_class.empty()) out << " class=\"" << css_class << '"';
  if (!fill.empty()) out << " fill=\"" << fill << '"';
  if (!anchor.empty()) out << " text-anchor=\"" << anchor << '"';
  out << '>';
  out.escaped(content) << "</text>\n";
}

void line(Out& out, double x1, double y1, double x2, double y2, std::string_view css_class,
          std::string_view stroke = {}) {
  out << "<line class=\"" << css_class << "\" x1=\"";
  out.num(x1) << "\" y1=\"";
  out.num(y1) << "\" x2=\"";
  out.num(x2) << "\" y2=\"";
  out.num(y2) << '"';
  if (!stroke.empty()) out << " stroke=\"" << stroke << '"';
  out << "/>\n";
}

// Takes two corners and writes a width and height, so x1 and y1 must not be smaller than x0 and
// y0: SVG does not allow negative sizes.
void rect(Out& out, double x0, double y0, double x1, double y1, std::string_view css_class,
          std::string_view fill = {}) {
  out << "<rect class=\"" << css_class << "\" x=\"";
  out.num(x0) << "\" y=\"";
  out.num(y0) << "\" width=\"";
  out.num(x1 - x0) << "\" height=\"";
  out.num(y1 - y0) << '"';
  if (!fill.empty()) out << " fill=\"" << fill << '"';
  out << "/>\n";
}

// The symbol of a mark kind at (x, y); `attributes` go into its element.
void symbol(Out& out, std::string_view kind, double x, double y, std::string_view colour,
            const std::string& attributes, const std::string& title) {
  // Ends the element that a branch below has opened: self-closed without a title, otherwise with a
  // title child and a closing tag. The tag names chosen here must match the elements which those
  // branches write.
  const auto close = [&] {
    if (title.empty()) {
      out << "/>\n";
    } else {
      out << "><title>";
      out.escaped(title) << "</title></" << (kind == "winner" ? "polygon" : kind == "no-match" ? "rect" : "circle")
                         << ">\n";
    }
  };
  // A diamond, drawn in the winner's own colour whatever colour was passed. Around (100, 50) its
  // corners are (100, 43), (107, 50), (100, 57) and (93, 50).
  if (kind == "winner") {
    const double r = 7;
    out << "<polygon class=\"mark winner\"" << attributes << " points=\"";
    out.num(x) << ',';
    out.num(y - r) << ' ';
    out.num(x + r) << ',';
    out.num(y) << ' ';
    out.num(x) << ',';
    out.num(y + r) << ' ';
    out.num(x - r) << ',';
    out.num(y) << "\" fill=\"" << WINNER_COLOUR << '"';
    close();
    return;
  }
  if (kind == "no-match") {
    out << "<rect class=\"mark no-match\"" << attributes << " x=\"";
    out.num(x - 2.5) << "\" y=\"";
    out.num(y - 2.5) << "\" width=\"5\" height=\"5\" stroke=\"" << colour << '"';
    close();
    return;
  }
  // Close losers get the largest circle at 3.5, plain candidates and rows without submission the
  // smallest at 2.5, and the remaining kinds 3.
  const double r = kind == "close-loser" ? 3.5 : kind == "candidate" || kind == "no-submission" ? 2.5 : 3;
  out << "<circle class=\"mark " << kind << '"' << attributes << " cx=\"";
  out.num(x) << "\" cy=\"";
  out.num(y) << "\" r=\"";
  out.num(r) << '"';
  // The style sheet fills these kinds with white, and a style rule beats a fill attribute, so the
  // colour has to go into the outline.
  if (kind == "late" || kind == "invalid-code") {
    out << " stroke=\"" << colour << '"';
  } else {
    out << " fill=\"" << colour << '"';
  }
  close();
}

// Draws each symbol 8 pixels right of the item's start and 4 above the baseline, which centres it
// beside the text at 20. Kinds that are not drawn by hand here are passed on to symbol as mark
// kind names.
void legend(Out& out, const Timeline& timeline) {
  out << "<g class=\"legend\">\n";
  for (const auto& item : timeline.legend) {
    const double x = item.x + 8;
    const double y = item.y - 4;
    if (item.kind == "observation") {
      symbol(out, "candidate", x, y, "#0047ff", {}, {});
    } else if (item.kind == "delay") {
      // The opacity is set in a style attribute because the delay class makes lines faint, and a
      // plain attribute would lose against that class.
      out << "<path class=\"delay\" stroke=\"#0047ff\" style=\"stroke-opacity:1\" d=\"M";
      out.num(x - 6) << ' ';
      out.num(y - 5) << " L";
      out.num(x + 6) << ' ';
      out.num(y + 5) << "\"/>\n";
    } else if (item.kind == "night") {
      rect(out, x - 6, y - 6, x + 6, y + 6, "band", "#0047ff");
    } else if (item.kind == "ready") {
      line(out, x, y - 7, x, y + 7, "ready");
    } else {
      symbol(out, item.kind, x, y, "#0047ff", {}, {});
    }
    text(out, item.x + 20, item.y, item.text);
  }
  out << "</g>\n";
}

// The axis and its breaks; a break cuts through everything from `top` down.
void axis(Out& out, const TimeAxis& axis, double x0, double x1, double axis_y, double top) {
  line(out, x0, axis_y, x1, axis_y, "axis");
  for (const auto& tick : axis.ticks()) {
    line(out, tick.x, axis_y, tick.x, axis_y + 4, "tick");
    text(out, tick.x, axis_y + 15, tick.label, {}, {}, "middle");
  }
  for (const auto& segment : axis.segments()) {
    if (!segment.caption.empty()) {
      // The caption lies 14 pixels below the tick labels, centred under its segment.
      text(out, (segment.x0 + segment.x1) / 2, axis_y + 29, segment.caption, {}, "caption", "middle");
    }
  }
  for (const auto& gap : axis.breaks()) {
    // The box leaves 3 pixels free on both sides, so a gap of 18 pixels shows a box 12 wide. It
    // has to be drawn after the lanes in order to cover them.
    rect(out, gap.x0 + 3, top - 2, gap.x1 - 3, axis_y + 6, "break");
    out << "<path class=\"leader\" d=\"M";
    // Two slanted strokes cross the axis, each running 6 to the right and 10 down: for a gap from
    // 300 to 318 they go from 303 to 309 and from 309 to 315.
    out.num(gap.x0 + 3) << ' ';
    out.num(axis_y - 5) << "l6 10M";
    out.num(gap.x1 - 9) << ' ';
    out.num(axis_y - 5) << "l6 10\"/>\n";
  }
}

// Used with path_line to string path commands together. No separator is needed, because a letter
// ends the number before it, as in M10 20L30 40.
void path_move(Out& path, double x, double y) {
  path << 'M';
  path.num(x) << ' ';
  path.num(y);
}

void path_line(Out& path, double x, double y) {
  path << 'L';
  path.num(x) << ' ';
  path.num(y);
}

// The decisive window under its overview: where it sits on the overview's
// axis, then one band per station with its nights, observations and lines to
// their submissions; submissions after the window run on to its right edge.
void decisive(Out& out, const DecisivePanel& w, std::span<const WamoMatchRow> rows,
              const TimelineTexts& t) {
  out << "<g class=\"decisive\">\n";
  line(out, w.overview_x0, w.overview_y - 2, w.overview_x1, w.overview_y - 2, "bracket");
  double y = w.y0 + 12;
  // The lines from the overview pass behind the title.
  for (const auto& title : w.title) {
    text(out, 12, y, title, {}, "heading halo");
    y += 16;
  }
  rect(out, w.plot_x0, w.rows_y0, w.plot_x1, w.rows_y1, "lane discovery");
  for (std::size_t s = 0; s < w.stations.size(); ++s) {
    const WindowStation& station = w.stations[s];
    // Shades every second station, out to the end of the column for later submissions, so that a
    // row can be followed across.
    if (s % 2 == 1) rect(out, 12, station.y0, w.plot_x1 + w.later_width, station.y1, "stripe");
    for (const auto& night : station.nights) {
      // Two extra pixels on either side keep observations at the edge of a night inside its band.
      rect(out, night.x0 - 2, station.y0 + 2, night.x1 + 2, station.y1 - 2, "band", w.colour);
    }
    text(out, 22, station.submission_y, station.station, station.winner ? WINNER_TEXT : std::string_view{},
         "lane-title");
    // The detail starts five characters after the station name, so the details line up in a
    // column.
    text(out, 22 + 5 * GLYPH_WIDTH, station.submission_y, station.detail);
    if (!station.later.empty()) text(out, w.later_x, station.submission_y, station.later, {}, "caption");
  }
  text(out, w.later_x, w.rows_y0 - 5, w.later_heading, {}, "caption");
  for (const auto& tick : w.axis.ticks()) line(out, tick.x, w.rows_y0, tick.x, w.rows_y1, "grid");
  // Four buffers gather the pieces by style during one pass over the marks; each then becomes at
  // most one path element.
  Out delays_path;
  Out late_path;
  Out ticks;
  Out arrows;
  for (const auto& mark : w.marks) {
    // The winner is drawn later with its own thicker line, and a mark without a submission has no
    // line to draw.
    if (!mark.submission_x || mark.kind == MarkKind::winner) continue;
    Out& path = mark.kind == MarkKind::late ? late_path : delays_path;
    path_move(path, mark.x, mark.y);
    path_line(path, *mark.submission_x, mark.submission_y);
    // A submission after the window gets an arrowhead at the edge instead of a tick: at (900, 60)
    // it runs from (895, 57) through the tip to (895, 63).
    if (mark.submitted_later) {
      path_move(arrows, *mark.submission_x - 5, mark.submission_y - 3);
      path_line(arrows, *mark.submission_x, mark.submission_y);
      path_line(arrows, *mark.submission_x - 5, mark.submission_y + 3);
    } else {
      ticks << 'M';
      ticks.num(*mark.submission_x) << ' ';
      ticks.num(mark.submission_y - 4) << "v8";
    }
  }
  for (const auto& [d, css_class] :
       {std::pair<std::string, std::string_view>{delays_path.take(), "delay"}, {late_path.take(), "delay late"},
        {ticks.take(), "submission"}, {arrows.take(), "submission"}}) {
    // An empty buffer writes nothing. The order of the list puts ticks and arrowheads above the
    // lines.
    if (!d.empty()) out << "<path class=\"" << css_class << "\" stroke=\"" << w.colour << "\" d=\"" << d << "\"/>\n";
  }
  line(out, w.ready_x, w.labels_y0 + 4, w.ready_x, w.rows_y1, "ready");
  // Both strings are reused for every mark, so their memory is not allocated anew each time.
  std::string attributes;
  std::string title;
  // A second pass over the marks, so that the symbols lie above all delay lines and the ready
  // line.
  for (const auto& mark : w.marks) {
    if (mark.kind == MarkKind::winner && mark.submission_x) {
      line(out, mark.x, mark.y, *mark.submission_x, mark.submission_y, "delay winner");
      out << "<path class=\"submission\" stroke=\"#000\" d=\"M";
      out.num(*mark.submission_x) << ' ';
      out.num(mark.submission_y - 5) << "v10\"/>\n";
    }
    // Not data-row: a row's one mark is in the overview; this is its magnified twin.
    attributes.assign(" data-window-row=\"");
    attributes.append(std::to_string(mark.row));
    attributes.push_back('"');
    title.clear();
    append_mark_title(title, rows[mark.row], mark.row, mark.kind, t);
    symbol(out, mark_kind_name(mark.kind), mark.x, mark.y, mark.colour, attributes, title);
  }
  for (const auto& label : w.labels) {
    // The leader drops straight down from the lower edge of the label and stops 5 pixels above its
    // point, clear of the symbol.
    if (label.leader_to) line(out, label.leader_to->first, label.box.y1, label.leader_to->first,
                              label.leader_to->second - 5, "leader");
    text(out, label.x, label.y, label.text, label.colour);
  }
  axis(out, w.axis, w.plot_x0, w.plot_x1, w.axis_y, w.rows_y0);
  if (!w.note.empty()) text(out, 12, w.axis_y + 44, w.note, "#666");
  out << "</g>\n";
}

// A small histogram per station: one column per delay bin, bars as tall as
// their share of the station's largest bin, the count written at the foot.
void delays(Out& out, const DelayHistogram& h, std::string_view colour) {
  out << "<g class=\"delays\">\n";
  double y = h.y0 + 12;
  for (const auto& title : h.title) {
    text(out, 12, y, title, {}, "heading");
    y += 16;
  }
  for (std::size_t b = 0; b < h.bins.size(); ++b) {
    const DelayBin& bin = h.bins[b];
    // The stripe runs from the first row to the last, so without rows there is no height to take
    // and none is drawn.
    if (b % 2 == 1 && !h.rows.empty()) rect(out, bin.x0, h.rows.front().y0, bin.x1, h.rows.back().y1, "stripe");
    text(out, (bin.x0 + bin.x1) / 2, h.header_y, bin.label, {}, "caption", "middle");
  }
  for (const auto& row : h.rows) {
    // The row for the other stations is not a single station: its name is not bold, and its detail
    // follows the measured end of the name instead of starting at the fixed column.
    text(out, 22, row.y1 - 5, row.station, {}, row.others ? "" : "lane-title");
    if (!row.others) text(out, 22 + 5 * GLYPH_WIDTH, row.y1 - 5, row.detail);
    else text(out, 22 + text_width(row.station) + GLYPH_WIDTH, row.y1 - 5, row.detail);
    // Takes its ends from the first and last bin, so a histogram that has rows must also have
    // bins.
    line(out, h.bins.front().x0, row.y1 - 2, h.bins.back().x1, row.y1 - 2, "track");
    for (const auto& bar : row.bars) {
      rect(out, bar.x0, bar.y0, bar.x1, bar.y1, "bar", colour);
      text(out, bar.x0 + 3, row.y1 - 5, std::to_string(bar.count), {}, "count");
    }
  }
  out << "</g>\n";
}

// Draws one object's group. The axis follows the lanes and labels because its breaks have to cover
// what lies under them; the decisive window and the delays come last, below it.
void panel(Out& out, const TimelinePanel& p, std::span<const WamoMatchRow> rows, const TimelineTexts& t) {
  out << "<g class=\"panel\" data-object=\"";
  out.escaped(p.object) << "\">\n";
  // The step of 16 matches HEADER_LINE in the model, which reserves the headline's height. For n
  // lines the last baseline is at y0 + 16n - 4, and the first lane starts 14 pixels below it;
  // change both together.
  double y = p.y0 + 12;
  for (std::size_t i = 0; i < p.headline.size(); ++i) {
    text(out, 12, y, p.headline[i], i == 0 ? p.colour : std::string_view{}, i == 0 ? "heading" : "");
    y += 16;
  }
  for (const auto& lane : p.lanes) {
    rect(out, p.plot_x0, lane.y0, p.plot_x1, lane.y1, lane.discovery ? "lane discovery" : "lane");
    // The stretch the decisive window magnifies, beneath the lane's marks.
    if (lane.discovery && p.decisive) {
      rect(out, p.decisive->overview_x0, lane.y0 + 1, p.decisive->overview_x1, lane.y1 - 1, "zoom");
    }
    out << "<rect x=\"12\" y=\"";
    out.num(lane.y0) << "\" width=\"4\" height=\"";
    out.num(lane.y1 - lane.y0) << "\" fill=\"" << lane.colour << "\"/>\n";
    text(out, 22, lane.y0 + 14, lane.title, lane.colour, "lane-title");
    // A normal lane has at most six notes from the model: rows, ready time, two nights, discovery
    // and late. The sixth is at 28 + 5 * 13 = 93, inside the lane's 112 pixels.
    double note_y = lane.y0 + 28;
    for (const auto& note : lane.notes) {
      text(out, 22, note_y, note);
      note_y += 13;
    }
    for (const auto& band : lane.nights) rect(out, band.x0, lane.y0 + 1, band.x1, lane.y1 - 1, "band", lane.colour);
    line(out, p.plot_x0, lane.observation_y, p.plot_x1, lane.observation_y, "track");
    // The apart lane has both tracks at one height, so a second line would only cover the first.
    if (!lane.apart) line(out, p.plot_x0, lane.submission_y, p.plot_x1, lane.submission_y, "track");
  }
  // Delay lines and submission ticks beneath the marks, one path per lane
  // and kind so that large runs stay small files.
  for (std::size_t l = 0; l < p.lanes.size(); ++l) {
    const TimelineLane& lane = p.lanes[l];
    if (lane.apart) continue;
    // Late lines are dashed and need a path of their own; they come second and lie above the
    // others.
    for (const bool late : {false, true}) {
      Out path;
      Out ticks;
      for (const auto& mark : p.marks) {
        if (mark.lane != l || !mark.submission_x || mark.kind == MarkKind::winner) continue;
        if ((mark.kind == MarkKind::late) != late) continue;
        // An observation at (10, 30) submitted at (55, 82) adds M10 30L55 82 to the lines and M55
        // 78v8 to the ticks.
        path << 'M';
        path.num(mark.x) << ' ';
        path.num(mark.y) << 'L';
        path.num(*mark.submission_x) << ' ';
        path.num(mark.submission_y);
        ticks << 'M';
        ticks.num(*mark.submission_x) << ' ';
        ticks.num(mark.submission_y - 4) << "v8";
      }
      const std::string d = path.take();
      // Lines and ticks are filled in pairs, so if one is empty the other is too.
      if (d.empty()) continue;
      out << "<path class=\"delay" << (late ? " late" : "") << "\" stroke=\"" << lane.colour << "\" d=\"" << d
          << "\"/>\n";
      out << "<path class=\"submission\" stroke=\"" << lane.colour << "\" d=\"" << ticks.take() << "\"/>\n";
    }
  }
  // A loop of its own, so that the ready lines lie above the delay lines of all lanes but below
  // the marks.
  for (const auto& lane : p.lanes) {
    if (lane.ready) line(out, lane.ready->x, lane.y0 + 2, lane.ready->x, lane.y1 - 2, "ready");
  }
  std::string attributes;
  std::string title;
  for (const auto& mark : p.marks) {
    // The winner's line is drawn just before its symbol. As the winner comes last among the marks,
    // both lie above the rest.
    if (mark.kind == MarkKind::winner && mark.submission_x) {
      line(out, mark.x, mark.y, *mark.submission_x, mark.submission_y, "delay winner");
    }
    attributes.assign(" data-row=\"");
    attributes.append(std::to_string(mark.row));
    attributes.push_back('"');
    title.clear();
    append_mark_title(title, rows[mark.row], mark.row, mark.kind, t);
    symbol(out, mark_kind_name(mark.kind), mark.x, mark.y, mark.colour, attributes, title);
  }
  for (const auto& label : p.labels) {
    if (label.leader_to) {
      // The leader ends at the part of the box nearest to the point. For a point at y = 80 and a
      // box from 50 to 64 it meets the lower edge; for a point above the box it meets the upper
      // one.
      const double lx = std::clamp(label.leader_to->first, label.box.x0, label.box.x1);
      const double ly = label.leader_to->second < label.box.y0 ? label.box.y0 : label.box.y1;
      line(out, label.leader_to->first, label.leader_to->second, lx, ly, "leader");
    }
    text(out, label.x, label.y, label.text, label.colour);
  }
  if (p.decisive) {
    // From the stretch of the overview's axis to the corners of its magnified
    // twin, beneath the axis's texts.
    const DecisivePanel& w = *p.decisive;
    // Both strokes go into one path: from the two ends of the magnified stretch to the window's
    // upper left and upper right corners.
    Out link;
    path_move(link, w.overview_x0, w.overview_y);
    path_line(link, w.plot_x0, w.labels_y0);
    path_move(link, w.overview_x1, w.overview_y);
    path_line(link, w.plot_x1, w.labels_y0);
    out << "<path class=\"link\" d=\"" << link.take() << "\"/>\n";
  }
  // Without lanes the breaks have nothing to cut through, so they start at the axis itself.
  const double lanes_top = p.lanes.empty() ? p.axis_y : p.lanes.front().y0;
  axis(out, p.axis, p.plot_x0, p.plot_x1, p.axis_y, lanes_top);
  // The position does not move on between notes, because the model writes at most one.
  for (const auto& note : p.notes) text(out, 12, p.notes_y + 10, note, "#666");
  if (p.decisive) decisive(out, *p.decisive, rows, t);
  if (p.delays) delays(out, *p.delays, p.colour);
  out << "</g>\n";
}

}  // namespace

// Gives callers the same text as a mark's tooltip, not escaped for XML.
std::string mark_title(const WamoMatchRow& row, std::size_t row_index, MarkKind kind, Language language) {
  std::string title;
  append_mark_title(title, row, row_index, kind, timeline_texts(language));
  return title;
}

// Builds the whole document in memory and returns it, without touching any file.
std::string render_timeline_svg(const Timeline& timeline, std::span<const WamoMatchRow> rows) {
  Out out;
  const TimelineTexts& t = timeline_texts(timeline.language);
  // Texts take their colour from the root unless they name their own; a
  // colour in the style sheet would override theirs.
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" fill=\"#222\" width=\"";
  out.num(timeline.width) << "\" height=\"";
  out.num(timeline.height) << "\" viewBox=\"0 0 ";
  // The view box equals the size, so one unit of the layout is one pixel until the picture is
  // scaled.
  out.num(timeline.width) << ' ';
  out.num(timeline.height) << "\">\n<title>";
  out.escaped(t.document_title) << "</title>\n<style>" << STYLE;
  // One panel with either block is enough to add the extra styles.
  const bool details = std::any_of(timeline.panels.begin(), timeline.panels.end(),
                                   [](const TimelinePanel& p) { return p.decisive || p.delays; });
  if (details) out << DETAIL_STYLE;
  out << "</style>\n";
  // An SVG has no background of its own; without this rectangle the viewer's colour would show
  // through.
  out << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  legend(out, timeline);
  for (const auto& p : timeline.panels) panel(out, p, rows, t);
  out << "</svg>\n";
  return out.take();
}

// Renders before it opens anything, so an error while rendering leaves the file alone. File system
// errors are turned into a runtime_error that names the path; other exceptions pass through
// unchanged.
void write_timeline_svg(const std::filesystem::path& path, const Timeline& timeline,
                        std::span<const WamoMatchRow> rows) {
  const std::string svg = render_timeline_svg(timeline, rows);
  try {
    write_file_atomically(path, svg);
  } catch (const std::filesystem::filesystem_error&) {
    throw std::runtime_error("cannot write timeline: " + path.string());
  }
}

}  // namespace vemora::timeline
