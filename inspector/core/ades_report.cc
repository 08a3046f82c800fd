/*
 * Builds the texts about an ADES conversion as plain strings and leaves showing or saving them to
 * the caller. Report and message share one title function, and German is used for "de", English
 * for any other language code.
 */
#include "inspector/core/ades_report.h"

#include <fmt/format.h>

namespace vemora::inspector {

std::string ades_report_title(std::string_view lang) {
  return lang == "de" ? "ADES-Konvertierungsbericht" : "ADES conversion report";
}

std::string _ades_conversion_report_text(std::string_view path, std::size_t converted_rows,
                                         const std::vector<std::string>& warnings, std::string_view lang) {
  const bool de = lang == "de";
  const std::string title = ades_report_title(lang);
  // The rule is as long as the title in bytes, which equals its characters while the titles stay
  // ASCII.
  std::string text = title + "\n" + std::string(title.size(), '=') + "\n\n";
  // A format picked at run time needs fmt::runtime; both versions must take the path first and the
  // row count second.
  text += fmt::format(fmt::runtime(de ? "Datei: {}\nUmgewandelte Zeilen: {}\n\nHinweise:" : "File: {}\nConverted rows: {}\n\nNotes:"),
                      path, converted_rows);
  // Each entry brings its own leading line feed, so the text ends without one.
  if (warnings.empty()) text += de ? "\nKeine Hinweise." : "\nNo notes.";
  for (const auto& warning : warnings) text += "\n" + warning;
  return text;
}

MessageText no_ades_report_message(std::string_view lang) {
  if (lang == "de")
    return {ades_report_title(lang),
            "Noch kein ADES-Konvertierungsbericht vorhanden.\n\nDer Bericht wird erzeugt, wenn eine ADES-Datei beim "
            "Laden nach obs80 umgewandelt wurde."};
  return {ades_report_title(lang),
          "No ADES conversion report exists yet.\n\nThe report is created when an ADES file is converted to obs80 "
          "while loading."};
}

}  // namespace vemora::inspector
