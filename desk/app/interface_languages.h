// CInterfaceLanguages: the interface languages found beside the program as translation
// files "orvanidesk-LCID.qm" (for example orvanidesk-1040.qm, Italian), and the one in use.
// Switching restarts the main window, which then takes every text from the new translator.
#pragma once

#include <QtCore/QString>
#include <QtCore/QTranslator>

#include <memory>
#include <vector>

namespace desk {

struct InterfaceLanguage {
  int lcid;
  QString path;
  QString name;  // English name of the language
};

// Our own table from locale identifier to English language name; empty when unknown.
QString EnglishLanguageName(int lcid);

class CInterfaceLanguages {
 public:
  // Searches `folder` for "<baseName>-*.qm" (in the folder's own name order).
  void Discover(const QString& folder, const QString& baseName = QStringLiteral("orvanidesk"));
  const std::vector<InterfaceLanguage>& Entries() const { return entries_; }
  // Index of the language in use, -1 for the program's own (English) texts.
  int Current() const { return current_; }
  // Start-up: the entry with this identifier when there is one; else the program's own.
  void LoadById(int lcid);
  // After a restart request: false (nothing changes) when the file cannot be loaded.
  bool Select(int index);

 private:
  std::vector<InterfaceLanguage> entries_;
  int current_ = -1;
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace desk
