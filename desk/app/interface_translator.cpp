#include "desk/app/interface_translator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

namespace desk {

bool CInterfaceTranslator::Load(const std::string& path) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QString::fromStdString(path))) return false;
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_ = std::move(translator);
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
