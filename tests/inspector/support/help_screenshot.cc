// SPDX-License-Identifier: BSD-3-Clause
#include "tests/inspector/support/help_screenshot.h"

#include <cstdio>

#include <QLineEdit>
#include <QPixmap>
#include <QMainWindow>
#include <QTimer>

#include "inspector/context/inspector_context.h"
#include "inspector/help/help_windows.h"
#include "inspector/window_parts.h"

namespace vemora::inspector::testing {

// Waits for the first layout_restored signal, then works in two turns of the event loop: one opens
// the help and sets the search text, the other, half a second later, grabs the window, exports the
// page and closes the main window. A picture that can't be saved doesn't hold up the export. Both
// results go to stderr.
void take_help_screenshot_when_ready(const WindowParts& window, const QString& search, const QString& file) {
  QObject::connect(
      &window.context, &InspectorContext::layout_restored, &window.window,
      [&window, search, file] {
        window.context.run_feature("comprehensive_help");
        HelpSectionsWindow* help = window.help.help_window();
        if (!help) {
          std::fprintf(stderr, "screenshot failed: no help window\n");
          window.window.close();
          return;
        }
        help->search_field()->setText(search);
        // The delay gives the search results time to be laid out. The help window is fetched again
        // afterwards, since the pointer from before the wait may be stale by then.
        QTimer::singleShot(500, &window.window, [&window, file] {
          HelpSectionsWindow* shown = window.help.help_window();
          const bool ok = shown && shown->grab().save(file, "PNG");
          std::fprintf(stderr, "%s %s\n", ok ? "screenshot written:" : "screenshot failed:",
                       file.toLocal8Bit().constData());
          if (shown) {
            const WrittenPage page = shown->export_html();
            if (page.error.empty()) {
              std::fprintf(stderr, "help page written: %s\n", page.path.string().c_str());
            } else {
              std::fprintf(stderr, "help page failed: %s\n", page.error.c_str());
            }
          }
          window.window.close();
        });
      },
      Qt::SingleShotConnection);
}

}  // namespace vemora::inspector::testing
