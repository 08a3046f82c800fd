// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "inspector/context/inspector_context.h"

namespace vemora::inspector {

// Keeps Qt's own translation catalogue in step with the context's language, once at construction
// and again on each language change. One translator object is reused for all languages, and
// installed_ names the language it currently serves, or is empty when it is not installed.
QtTranslations::QtTranslations(InspectorContext& context, QObject* parent)
    : QObject(parent), context_(context), translator_(std::make_unique<QTranslator>()) {
  connect(&context_, &InspectorContext::language_changed, this, &QtTranslations::follow_language);
  follow_language();
}

QtTranslations::~QtTranslations() {
  if (!installed_.isEmpty()) QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::folder() {
  const QString chosen = qEnvironmentVariable("VEMORA_QT_TRANSLATIONS");
  return chosen.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : chosen;
}

void QtTranslations::follow_language() {
  const QString lang = context_.language();
  // Nothing to do if the language is already served, or if it is English with no catalogue
  // installed.
  if (lang == installed_ || (lang == "en" && installed_.isEmpty())) return;
  if (!installed_.isEmpty()) {
    QCoreApplication::removeTranslator(translator_.get());
    installed_.clear();
  }
  if (lang == "en") return;
  // qtbase holds the texts of the widgets the window uses (boxes, file dialog).
  const QString catalogue = "qtbase_" + lang;
  // On failure installed_ stays empty, so a later language change tries again, while the flag
  // keeps the log to one line.
  if (!translator_->load(catalogue, folder())) {
    if (!missing_logged_) context_._log("Qt translations not found: " + catalogue + " in " + folder());
    missing_logged_ = true;
    return;
  }
  QCoreApplication::installTranslator(translator_.get());
  installed_ = lang;
}

}  // namespace vemora::inspector
