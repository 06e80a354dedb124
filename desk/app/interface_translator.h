// CInterfaceTranslator: the Qt side of the interface language. The languages are found and
// remembered by the program settings; this object loads one translation file and makes it
// the source of every text of the windows created afterwards, together with Qt's own
// translation for the same language (file dialogs, edit menus) where Qt's translations are
// installed.
#pragma once

#include <QtCore/QTranslator>

#include <memory>
#include <string>

#include "common/platform/program_settings.h"

namespace desk {

class CInterfaceTranslator {
 public:
  // Loads the file and installs it in place of the previous one; false (nothing changes)
  // when it cannot be loaded.
  bool Load(const std::string& path);

  // Start-up: the language "LangID" names, when there is such a file and it loads.
  void LoadConfigured(platform::CProgramSettings& settings);
  // After a restart request for entry index: false (the current language stays) when the
  // file cannot be loaded; otherwise the settings remember it and store its identifier.
  bool Select(platform::CProgramSettings& settings, int index);

 private:
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> qtTranslator_;
};

}  // namespace desk
