/*
 * Installs a translation file as the application's translator, along with Qt's base translation
 * for the same language when one exists, and records successful choices in the program settings. A
 * failed load changes nothing, because the new translator is loaded before the installed ones are
 * removed. LoadConfigured and Select update the settings only after Load succeeds.
 */
#include "desk/app/interface_translator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QString>

namespace desk {

bool CInterfaceTranslator::Load(const std::string& path) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromStdString(path))) return false;
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  // The old Qt translator is removed even when the new language has none, so those texts fall back
  // to English rather than keeping the previous language.
  if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
  qtTranslator_.reset();
  translator_ = std::move(translator);
  // Qt's own texts in the same language are a bonus: without them those few stay English.
  auto qtTranslator = std::make_unique<QTranslator>();
  if (qtTranslator->load(QLocale(translator_->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qtTranslator_ = std::move(qtTranslator);
    QCoreApplication::installTranslator(qtTranslator_.get());
  }
  QCoreApplication::installTranslator(translator_.get());
  return true;
}

void CInterfaceTranslator::LoadConfigured(platform::CProgramSettings& settings) {
  const int index = settings.InterfaceLanguageToLoad();
  if (index < 0) return;
  if (Load(settings.InterfaceLanguages()[static_cast<std::size_t>(index)].path))
    settings.SetCurrentInterfaceLanguage(index);
}

bool CInterfaceTranslator::Select(platform::CProgramSettings& settings, int index) {
  const auto& entries = settings.InterfaceLanguages();
  if (index < 0 || index >= static_cast<int>(entries.size())) return false;
  if (!Load(entries[static_cast<std::size_t>(index)].path)) return false;
  return settings.SelectInterfaceLanguage(index);
}

}  // namespace desk
