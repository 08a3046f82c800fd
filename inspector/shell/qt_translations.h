// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QTranslator;

namespace vemora::inspector {

class InspectorContext;

// Qt's own texts in the window's language: the buttons of every box (Yes,
// No, OK, Cancel), the whole file dialog, the context menus of text fields.
// The window's texts are its own; these come from Qt's translations
// (Debian: qt6-translations-l10n), installed while the window is German and
// removed again for English, whose texts are Qt's originals. Without the
// translations Qt's texts stay English and the log says so once.
class QtTranslations : public QObject {
  Q_OBJECT

 public:
  QtTranslations(InspectorContext& context, QObject* parent);
  ~QtTranslations() override;

  // The folder the catalogues are read from: Qt's own unless
  // VEMORA_QT_TRANSLATIONS names another.
  static QString folder();
  // The language whose catalogue is installed; empty while Qt speaks English.
  const QString& installed() const { return installed_; }

 private:
  void follow_language();

  InspectorContext& context_;
  std::unique_ptr<QTranslator> translator_;
  QString installed_;
  bool missing_logged_ = false;
};

}  // namespace vemora::inspector
