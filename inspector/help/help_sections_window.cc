// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/help/help_sections_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>

#include "inspector/context/default_program.h"
#include "inspector/context/inspector_context.h"
#include "inspector/context/screen_fit.h"
#include "inspector/core/help/help_texts.h"

namespace vemora::inspector {
namespace {

// Shows help sections as read-only text in a window of its own, with a search field above and
// buttons that write the page as HTML or open it in a browser. render() rebuilds the document from
// content_ and then searches again, because matches_ holds positions in that document. Typing runs
// search(), and Return steps through the matches found. Both page buttons first write the file
// through write_page_or_report() and go on only if that worked.
constexpr int WIDTH = 1040;
constexpr int HEIGHT = 780;
constexpr int MIN_WIDTH = 760;
constexpr int MIN_HEIGHT = 460;
constexpr const char* BACKGROUND = "#ece9d8";
constexpr const char* HEADING_COLOR = "#102a63";
constexpr const char* SEPARATOR_COLOR = "#80745d";
constexpr const char* FLOW_STEP_BACKGROUND = "#f8fbff";
constexpr const char* FLOW_DECISION_BACKGROUND = "#fff8e8";
constexpr const char* MATCH_BACKGROUND = "#fff2a8";
// Pixels above every line and between the wrapped lines of one.
constexpr int LINE_SPACING = 3;

// Margins of a line: above, below, first line's indent, wrapped lines' indent.
struct LineLook {
  int above = LINE_SPACING;
  int below = 0;
  int first_indent = 0;
  int wrapped_indent = 0;
  const char* background = nullptr;
};

// Values come in the order of LineLook's fields. Body text, for example, gets 3 above, 4 below,
// its first line at 8 and wrapped lines at 18. Separators and empty lines fall through to the
// defaults.
LineLook look_of(HelpLineStyle style) {
  switch (style) {
    case HelpLineStyle::heading:
      return {12, 6, 0, 0};
    case HelpLineStyle::flow_heading:
      return {12, 8, 0, 0};
    case HelpLineStyle::body:
      return {LINE_SPACING, 4, 8, 18};
    case HelpLineStyle::bullet:
      return {LINE_SPACING, 2, 24, 42};
    case HelpLineStyle::flow_step:
      return {3, 3, 20, 32, FLOW_STEP_BACKGROUND};
    case HelpLineStyle::flow_decision:
      return {3, 3, 20, 32, FLOW_DECISION_BACKGROUND};
    case HelpLineStyle::separator:
    case HelpLineStyle::empty:
      break;
  }
  return {};
}

}  // namespace

// A null default_program is replaced by a new one, so _open_in_browser() can use it unchecked. The
// content is moved in, so it must be read from content_ from here on.
HelpSectionsWindow::HelpSectionsWindow(InspectorContext& context, Content content,
                                       std::shared_ptr<DefaultProgram> default_program, QWidget* main_window)
    : QWidget(main_window, Qt::Window),
      context_(context),
      content_(std::move(content)),
      default_program_(default_program ? std::move(default_program) : std::make_shared<DefaultProgram>()) {
  // Closing destroys the window, so a pointer kept elsewhere is dead afterwards; closed() is the
  // signal to drop it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(content_.title);
  setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
  resize_within_screen(*this, QSize(WIDTH, HEIGHT));
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(BACKGROUND));
  setPalette(background);

  const HelpWindowTexts texts = help_window_texts(context_.language().toStdString());
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  search_label_ = new QLabel(QString::fromStdString(texts.search), this);
  search_ = new QLineEdit(this);
  search_->setObjectName("help_search");
  top->addWidget(search_label_);
  top->addWidget(search_, 1);
  layout->addLayout(top);

  view_ = new QTextEdit(this);
  view_->setObjectName("help_text");
  view_->setReadOnly(true);
  view_->setLineWrapMode(QTextEdit::WidgetWidth);
  view_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette white = view_->palette();
  white.setColor(QPalette::Base, Qt::white);
  view_->setPalette(white);
  layout->addWidget(view_, 1);

  auto* bottom = new QHBoxLayout;
  auto* save = new QPushButton(QString::fromStdString(texts.save_html), this);
  auto* browser = new QPushButton(QString::fromStdString(texts.open_in_browser), this);
  auto* exit = new QPushButton(context_._t("labels", "exit"), this);
  save->setObjectName("help_save_html");
  browser->setObjectName("help_open_browser");
  exit->setObjectName("help_exit");
  for (QPushButton* button : {save, browser, exit}) button->setAutoDefault(false);
  bottom->addWidget(save);
  bottom->addWidget(browser);
  bottom->addStretch(1);
  bottom->addWidget(exit);
  layout->addLayout(bottom);

  for (QWidget* widget : std::initializer_list<QWidget*>{search_label_, search_, save, browser, exit})
    widget->setFont(context_.text_font());
  connect(save, &QPushButton::clicked, this, [this] { _save_as_html(); });
  connect(browser, &QPushButton::clicked, this, [this] { _open_in_browser(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { show_next_match(); });
  // A new font changes text formats throughout, so the document is built anew rather than
  // adjusted.
  connect(&context_, &InspectorContext::font_changed, this, [this] { render(); });

  // Needs both view_ and search_ to exist, since it ends by searching for the field's text.
  render();
  search_->setFocus();
}

// Safe to repeat: it clears the document and fills it again from content_, one block per help
// line. The view goes back to the top, or to the first match if the search field finds one.
void HelpSectionsWindow::render() {
  const QFont base = context_.text_font();
  QFont heading_font = base;
  heading_font.setBold(true);
  heading_font.setPointSize(base.pointSize() + 2);
  view_->setFont(base);

  QTextDocument* document = view_->document();
  document->clear();
  document->setDefaultFont(base);
  QTextFrameFormat frame = document->rootFrame()->frameFormat();
  frame.setLeftMargin(14);
  frame.setRightMargin(14);
  frame.setTopMargin(12);
  frame.setBottomMargin(12);
  document->rootFrame()->setFrameFormat(frame);

  const WinnerFlow* flow = content_.flow ? &*content_.flow : nullptr;
  QTextCursor cursor(document);
  bool first = true;
  for (const HelpViewLine& line : help_view_lines(content_.sections, flow)) {
    const LineLook look = look_of(line.style);
    QTextBlockFormat block;
    block.setTopMargin(look.above);
    block.setBottomMargin(look.below);
    block.setLeftMargin(look.wrapped_indent);
    // The margin places the wrapped lines and the indent moves the first one relative to it. A
    // bullet has margin 42 and indent 24 - 42 = -18, so its first line starts at 24 and the rest
    // hang at 42.
    block.setTextIndent(look.first_indent - look.wrapped_indent);
    block.setLineHeight(LINE_SPACING, QTextBlockFormat::LineDistanceHeight);
    if (look.background) block.setBackground(QColor(look.background));
    QTextCharFormat chars;
    chars.setFont(base);
    if (line.style == HelpLineStyle::heading || line.style == HelpLineStyle::flow_heading) {
      chars.setFont(heading_font);
      chars.setForeground(QColor(HEADING_COLOR));
    } else if (line.style == HelpLineStyle::separator) {
      chars.setForeground(QColor(SEPARATOR_COLOR));
    }
    // A cleared document still has one empty block. The first line takes it over; inserting a
    // block instead would leave a blank line on top.
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(chars);
      first = false;
    } else {
      cursor.insertBlock(block, chars);
    }
    cursor.insertText(QString::fromStdString(line.text), chars);
  }
  view_->moveCursor(QTextCursor::Start);
  // The positions in matches_ belonged to the old document, so marks and current match are worked
  // out afresh.
  search(search_->text());
}

// Positions in the plain text serve as cursor positions in the document. Without a match the index
// is -1, and apply_marks() still runs to take the old marks away.
void HelpSectionsWindow::search(const QString& text) {
  matches_ = find_occurrences(view_->document()->toPlainText(), text);
  current_match_ = matches_.empty() ? -1 : 0;
  apply_marks();
  if (!matches_.empty()) scroll_to_match(0);
}

void HelpSectionsWindow::show_next_match() {
  if (matches_.empty()) return;
  // Wraps round at the end: with 3 matches, index 2 is followed by 0.
  current_match_ = (current_match_ + 1) % static_cast<int>(matches_.size());
  scroll_to_match(current_match_);
}

// Replaces the view's whole list of extra selections, so an empty matches_ clears them.
void HelpSectionsWindow::apply_marks() {
  QList<QTextEdit::ExtraSelection> marks;
  QTextCharFormat mark;
  mark.setBackground(QColor(MATCH_BACKGROUND));
  for (const auto& [start, length] : matches_) {
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(view_->document());
    selection.cursor.setPosition(start);
    // KeepAnchor leaves the anchor at the start, so the cursor spans the match and the background
    // covers exactly its characters.
    selection.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    selection.format = mark;
    marks.append(selection);
  }
  view_->setExtraSelections(marks);
}

// The index must lie within matches_; callers check that it is not empty.
void HelpSectionsWindow::scroll_to_match(int index) {
  const auto [start, length] = matches_[static_cast<size_t>(index)];
  // The cursor without a selection, so the mark keeps its own colour.
  QTextCursor cursor(view_->document());
  // Visits the end before the start, so that a match broken over two lines comes into view as far
  // as it can, with its start taking precedence.
  cursor.setPosition(start + length);
  view_->setTextCursor(cursor);
  cursor.setPosition(start);
  view_->setTextCursor(cursor);
  view_->ensureCursorVisible();
}

// Builds the page from content_ and not from the view, so search marks do not get into the file.
// Success or failure is told by the error field of the result.
WrittenPage HelpSectionsWindow::export_html() const {
  const WinnerFlow* flow = content_.flow ? &*content_.flow : nullptr;
  const std::string html =
      help_page_html(context_.language().toStdString(), content_.title.toStdString(), content_.sections, flow);
  return write_help_page(content_.html_file, html);
}

// A page that could not be written is reported, never announced as saved.
std::optional<QString> HelpSectionsWindow::write_page_or_report() {
  const WrittenPage page = export_html();
  if (page.error.empty()) return QString::fromStdString(page.path.string());
  // A failure goes both to the log and to a dialog, so a caller that gets nullopt has no more to
  // report.
  context_._log(QString("help page write failed: %1").arg(QString::fromStdString(page.error)));
  context_.dialogs().error(this, context_._t("dialogs", "save_error_title"),
                           QString::fromStdString(page.error));
  return std::nullopt;
}

void HelpSectionsWindow::_save_as_html() {
  // The box title is taken from the English texts whatever the language in use; the message is the
  // path written.
  if (auto path = write_page_or_report())
    context_.dialogs().information(this, QString::fromStdString(help_window_texts("en").html_box_title), *path);
}

void HelpSectionsWindow::_open_in_browser() {
  const auto path = write_page_or_report();
  if (!path) return;
  // An empty string means the page was opened; other text is the reason it was not.
  const QString failure = default_program_->open(QUrl::fromLocalFile(*path));
  if (failure.isEmpty()) return;
  context_._log(QString("help page not opened: %1").arg(failure));
  // The file exists by now even though opening it failed, so the user is given its path.
  context_.dialogs().information(this, content_.title, *path);
}

void HelpSectionsWindow::bring_to_front() {
  // Takes away the minimized bit alone, so a maximized window comes back maximized.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  search_->setFocus();
}

void HelpSectionsWindow::closeEvent(QCloseEvent* event) {
  // Sent while the window is still whole; the deletion set up by WA_DeleteOnClose comes after this
  // handler.
  emit closed();
  QWidget::closeEvent(event);
}

}  // namespace vemora::inspector
