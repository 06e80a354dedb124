// The translation files against their sources: every entry keeps the placeholders, the
// accelerator marker and the line structure of its source; accelerators stay unique within
// each menu; the table of layer texts holds every text the layers show; and a composed layer
// text comes out in the interface language with its arguments in place.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desk/app/command_table.h"
#include "desk/app/layer_texts.h"
#include "desk/app/word_set_menus.h"
#include "ts_file.h"

namespace desk::test {
namespace {

void EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "translation_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

// The placeholders of a text: printf conversions in their order (the layer texts fill them
// in order), Qt's %1..%99 as a sorted list (a translation may reorder them).
struct Placeholders {
  std::vector<QString> printf;
  std::vector<QString> numbered;
  bool operator==(const Placeholders&) const = default;
};

Placeholders PlaceholdersOf(const QString& text) {
  Placeholders found;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] != QLatin1Char('%')) continue;
    if (at + 1 < text.size() && text[at + 1] == QLatin1Char('%')) {
      ++at;
      continue;
    }
    qsizetype end = at + 1;
    while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('l'))) ++end;
    if (end < text.size() && QStringLiteral("diuxXsc").contains(text[end])) {
      found.printf.push_back(text.mid(at, end + 1 - at));
      at = end;
    } else if (end > at + 1) {
      found.numbered.push_back(text.mid(at, end - at));
      at = end - 1;
    }
  }
  std::sort(found.numbered.begin(), found.numbered.end());
  return found;
}

// The characters marked as accelerators ("&&" is a literal ampersand).
QString AcceleratorsOf(const QString& text) {
  QString keys;
  for (qsizetype at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != QLatin1Char('&')) continue;
    if (text[at + 1] == QLatin1Char('&')) {
      ++at;
      continue;
    }
    if (!text[at + 1].isSpace()) keys += text[at + 1].toLower();
  }
  return keys;
}

qsizetype LeadingBreaks(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && (text[n] == QLatin1Char('\n') || text[n] == QLatin1Char('\r'))) ++n;
  return n;
}
qsizetype TrailingBreaks(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && (text[text.size() - 1 - n] == QLatin1Char('\n') || text[text.size() - 1 - n] == QLatin1Char('\r'))) ++n;
  return n;
}

using Translations = std::map<std::pair<QString, QString>, QString>;
Translations TranslationsOf(const TsFile& file) {
  Translations map;
  for (const TsEntry& entry : file.entries) map[{entry.context, entry.source}] = entry.translation;
  return map;
}

TEST(TranslationFiles, BothLanguagesAreThere) {
  const QStringList files = ProgramTsFiles();
  std::set<QString> languages;
  for (const QString& path : files) languages.insert(ReadTsFile(path).language);
  EXPECT_TRUE(languages.count(QStringLiteral("de_DE")));
  EXPECT_TRUE(languages.count(QStringLiteral("it_IT")));
}

TEST(TranslationFiles, EveryEntryKeepsPlaceholdersAcceleratorAndLineBreaks) {
  for (const QString& path : ProgramTsFiles()) {
    const TsFile file = ReadTsFile(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_GT(file.entries.size(), 300u) << path.toStdString();
    for (const TsEntry& entry : file.entries) {
      const std::string where = path.section(QLatin1Char('/'), -1).toStdString() + " [" + entry.context.toStdString() +
                                "] \"" + entry.source.toStdString() + "\" -> \"" + entry.translation.toStdString() + "\"";
      EXPECT_FALSE(entry.translation.isEmpty()) << where;
      EXPECT_TRUE(PlaceholdersOf(entry.source) == PlaceholdersOf(entry.translation)) << "placeholders: " << where;
      EXPECT_EQ(AcceleratorsOf(entry.source).size(), AcceleratorsOf(entry.translation).size()) << "accelerator: " << where;
      // Composed texts are joined at their line breaks, and a command's prompt is
      // "status tip\ntooltip": the breaks at both ends, and a prompt's split, stay.
      EXPECT_EQ(LeadingBreaks(entry.source), LeadingBreaks(entry.translation)) << "leading breaks: " << where;
      EXPECT_EQ(TrailingBreaks(entry.source), TrailingBreaks(entry.translation)) << "trailing breaks: " << where;
      EXPECT_EQ(entry.source.count(QLatin1Char('\n')), entry.translation.count(QLatin1Char('\n'))) << "lines: " << where;
    }
  }
}

TEST(TranslationFiles, AcceleratorsAreUniqueWithinEveryMenu) {
  for (const QString& path : ProgramTsFiles()) {
    const TsFile file = ReadTsFile(path);
    const Translations translations = TranslationsOf(file);
    const auto translated = [&](const char* source) {
      const auto found = translations.find({QStringLiteral("Command"), QString::fromUtf8(source)});
      return found == translations.end() ? QString::fromUtf8(source) : found->second;
    };
    std::vector<std::pair<std::string, std::vector<const char*>>> menus;
    std::vector<const char*> bar;
    for (const MenuLayout& layout : MenuLayouts()) {
      bar.push_back(layout.title);
      std::vector<const char*> items;
      for (int id : layout.items)
        if (const CommandInfo* info = FindCommand(id)) items.push_back(info->menuText);
      menus.emplace_back(layout.title, items);
    }
    menus.emplace_back("menu bar", bar);
    menus.emplace_back("Set Language", std::vector<const char*>(BuiltinLanguageNames().begin(), BuiltinLanguageNames().end()));
    for (const auto& [menu, items] : menus) {
      std::map<QChar, QString> taken;
      for (const char* item : items) {
        const QString text = translated(item);
        const QString keys = AcceleratorsOf(text);
        if (keys.isEmpty()) continue;
        const auto [at, fresh] = taken.emplace(keys[0], text);
        EXPECT_TRUE(fresh) << file.language.toStdString() << ", " << menu << ": \"" << text.toStdString()
                           << "\" and \"" << at->second.toStdString() << "\" share their accelerator";
      }
    }
  }
}

// C escapes of a literal as the compiler reads them.
QString Unescape(const QString& literal) {
  QString text;
  for (qsizetype at = 0; at < literal.size(); ++at) {
    if (literal[at] != QLatin1Char('\\') || at + 1 >= literal.size()) {
      text += literal[at];
      continue;
    }
    const QChar next = literal[++at];
    text += next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('r') ? QChar('\r') : next;
  }
  return text;
}

// The user texts of a source file: its string literals (adjacent ones joined) that begin a
// sentence or a line and hold a blank.
std::vector<QString> UserTextsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString source = QString::fromUtf8(file.readAll());
  source.remove(QRegularExpression(QStringLiteral("//[^\\n]*")));
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  std::vector<QString> texts;
  qsizetype lastEnd = -1;
  for (auto it = literal.globalMatch(source); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString part = Unescape(match.captured(1));
    if (lastEnd >= 0 && !texts.empty() && source.mid(lastEnd, match.capturedStart() - lastEnd).trimmed().isEmpty())
      texts.back() += part;
    else
      texts.push_back(part);
    lastEnd = match.capturedEnd();
  }
  std::vector<QString> shown;
  for (const QString& text : texts)
    if (text.contains(QLatin1Char(' ')) && (text[0].isUpper() || text[0] == QLatin1Char('\n'))) shown.push_back(text);
  return shown;
}

TEST(LayerTexts, TheTableHoldsEveryTextTheLayersShow) {
  std::set<QString> table;
  for (const char* format : LayerTextFormats()) table.insert(QString::fromUtf8(format));
  // Lines of the command files, not shown.
  const std::set<QString> notShown = {QStringLiteral("Group %d : %d\n"), QStringLiteral("Command %d : %s\n"),
                                      QStringLiteral("Label %d : %s\n"), QStringLiteral("Error at group %d command %d\n")};
  QStringList files;
  const QDir root(QStringLiteral(ORVANI_SOURCE_DIR));
  for (const QString& name : QDir(root.filePath(QStringLiteral("desk/module"))).entryList({QStringLiteral("*.cpp")}))
    files << root.filePath(QStringLiteral("desk/module/") + name);
  for (const char* name : {"desk/model/connection.cpp", "desk/model/command_file.cpp", "desk/model/message_slot.cpp",
                           "desk/model/pin_layout.cpp", "desk/model/template_choice.h", "desk/update/update_texts.h",
                           "common/platform/error_text.cpp"})
    files << root.filePath(QString::fromLatin1(name));
  int checked = 0;
  for (const QString& path : files) {
    for (const QString& text : UserTextsOf(path)) {
      if (notShown.count(text)) continue;
      ++checked;
      EXPECT_TRUE(table.count(text)) << path.toStdString() << ": \"" << text.toStdString() << "\" is not a layer text";
    }
  }
  EXPECT_GT(checked, 150);
}

TEST(LayerTexts, ComposedTextsComeOutInTheInterfaceLanguage) {
  EnsureCoreApplication();
  struct Case {
    const char* text;
    const char* german;
    const char* italian;
  };
  const Case cases[] = {
      // A module failure with the system's text appended.
      {"Could not read message 3.\n\nThe wait operation timed out.",
       "Nachricht 3 konnte nicht gelesen werden.\n\nDer Wartevorgang hat das Zeitlimit überschritten.",
       "Impossibile leggere il messaggio 3.\n\nTimeout dell'operazione di attesa."},
      // An argument that is itself a layer text, and one in hexadecimal.
      {"Training error: spoke too soon.\n", "Trainingsfehler: zu früh gesprochen.\n",
       "Errore di addestramento: parlato troppo presto.\n"},
      {"Unexpected reply (0x4A).\n", "Unerwartete Antwort (0x4A).\n", "Risposta inattesa (0x4A).\n"},
      // Text arguments kept as they are.
      {"Connected to Orvani 3 on /dev/pts/4", "Verbunden mit Orvani 3 an /dev/pts/4", "Connesso a Orvani 3 su /dev/pts/4"},
      {"Could not open the port \"ttyUSB0\".\n", "Der Anschluss \"ttyUSB0\" konnte nicht geöffnet werden.\n",
       "Impossibile aprire la porta \"ttyUSB0\".\n"},
      {"Exporting command 2 in group 5...\r\n(Please wait)", "Befehl 2 in Gruppe 5 wird exportiert...\r\n(Bitte warten)",
       "Esportazione del comando 2 nel gruppo 5...\r\n(Attendere)"},
      // A translated part followed by a layer text, and text no format knows.
      {"Projektdatei fehlt.\n\nDo you want to continue anyway?", "Projektdatei fehlt.\n\nMöchten Sie trotzdem fortfahren?",
       "Projektdatei fehlt.\n\nContinuare comunque?"},
      {"Program block 1F000 : 7%", "Program block 1F000 : 7%", "Program block 1F000 : 7%"},
      // A layer text at the start of a longer line is no part of it.
      {"Error: no port given", "Error: no port given", "Error: no port given"},
      {"Error", "Fehler", "Errore"},
  };
  for (const Case& c : cases) EXPECT_EQ(LayerText(std::string(c.text)).toStdString(), c.text) << "untranslated";
  for (const auto& [file, pick] : {std::pair{"orvanidesk-1031.qm", 0}, std::pair{"orvanidesk-1040.qm", 1}}) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(ORVANI_BIN_DIR "/") + QString::fromLatin1(file))) << file;
    QCoreApplication::installTranslator(&translator);
    for (const Case& c : cases)
      EXPECT_EQ(LayerText(std::string(c.text)).toStdString(), pick == 0 ? c.german : c.italian) << file;
    QCoreApplication::removeTranslator(&translator);
  }
}

}  // namespace
}  // namespace desk::test
