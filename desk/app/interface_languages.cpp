/*
 * Finds translation files named baseName-<number>.qm in a folder, keeps those whose number has a
 * name in the fixed table, and installs one as the application's QTranslator. Discover rebuilds
 * entries_ in file-name order, capped at 48; LoadById and Select then pick by identifier or by
 * index into that list. Select loads the new translator before removing the old one, so a file
 * that fails to load leaves the current language in place.
 */
#include "desk/app/interface_languages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <array>

namespace desk {
namespace {

struct LanguageName {
  int lcid;
  const char* name;
};

// Looked up linearly by identifier; 1034 and 3082 share the name "Spanish".
constexpr std::array kLanguageNames = {
    LanguageName{1025, "Arabic"},     LanguageName{1026, "Bulgarian"},  LanguageName{1027, "Catalan"},
    LanguageName{1028, "Chinese (Traditional)"}, LanguageName{1029, "Czech"}, LanguageName{1030, "Danish"},
    LanguageName{1031, "German"},     LanguageName{1032, "Greek"},      LanguageName{1033, "English"},
    LanguageName{1034, "Spanish"},    LanguageName{1035, "Finnish"},    LanguageName{1036, "French"},
    LanguageName{1037, "Hebrew"},     LanguageName{1038, "Hungarian"},  LanguageName{1040, "Italian"},
    LanguageName{1041, "Japanese"},   LanguageName{1042, "Korean"},     LanguageName{1043, "Dutch"},
    LanguageName{1044, "Norwegian"},  LanguageName{1045, "Polish"},     LanguageName{1046, "Portuguese (Brazil)"},
    LanguageName{1048, "Romanian"},   LanguageName{1049, "Russian"},    LanguageName{1050, "Croatian"},
    LanguageName{1051, "Slovak"},     LanguageName{1053, "Swedish"},    LanguageName{1055, "Turkish"},
    LanguageName{1058, "Ukrainian"},  LanguageName{1060, "Slovenian"},  LanguageName{2052, "Chinese (Simplified)"},
    LanguageName{2057, "English (United Kingdom)"}, LanguageName{2070, "Portuguese"},
    LanguageName{3082, "Spanish"},
};

constexpr int kMaxLanguages = 48;

}  // namespace

QString EnglishLanguageName(int lcid) {
  for (const LanguageName& entry : kLanguageNames)
    if (entry.lcid == lcid) return QString::fromLatin1(entry.name);
  return {};
}

void CInterfaceLanguages::Discover(const QString& folder, const QString& baseName) {
  entries_.clear();
  const QStringList files =
      QDir(folder).entryList({baseName + QStringLiteral("-*.qm")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // The identifier is the leading decimal digits after the last "-".
    const QString tail = file.mid(file.lastIndexOf(QLatin1Char('-')) + 1);
    qsizetype digits = 0;
    while (digits < tail.size() && tail[digits].isDigit()) ++digits;
    bool ok = false;
    const int lcid = tail.left(digits).toInt(&ok);
    if (!ok) continue;
    const QString name = EnglishLanguageName(lcid);
    // Identifiers missing from the table are left out.
    if (name.isEmpty()) continue;
    entries_.push_back({lcid, QDir(folder).filePath(file), name});
    if (static_cast<int>(entries_.size()) == kMaxLanguages) break;
  }
}

void CInterfaceLanguages::LoadById(int lcid) {
  // Tries each entry with the identifier in turn and stops at the first that loads; with none,
  // nothing changes.
  for (int index = 0; index < static_cast<int>(entries_.size()); ++index)
    if (entries_[index].lcid == lcid && Select(index)) return;
}

bool CInterfaceLanguages::Select(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(entries_[index].path)) return false;
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_ = std::move(translator);
  QCoreApplication::installTranslator(translator_.get());
  // current_ changes only after a successful load.
  current_ = index;
  return true;
}

}  // namespace desk
