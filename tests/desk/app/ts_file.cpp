/*
 * Reads a Qt Linguist translation file into a TsFile: the language from the root element, and one
 * entry per translation with its context, source, type attribute and text. ReadTsFile walks start
 * elements in document order, so a context name applies to every message after it. An entry is
 * stored only when its translation element is read. ProgramTsFiles lists the program's files
 * sorted by name.
 */
#include "ts_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>

namespace desk::test {
namespace {

// The text of the current element up to its end. lupdate writes a carriage return as
// <byte value="xd"/> inside the text.
QString ReadText(QXmlStreamReader& xml) {
  QString text;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) {
      text += xml.text();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
      const QString value = xml.attributes().value(QLatin1String("value")).toString();
      bool ok = false;
      // For "xd", dropping the leading x leaves hex "d", which is 13, a carriage return; a value
      // that does not parse adds nothing.
      const uint code = value.mid(1).toUInt(&ok, 16);  // "xd"
      if (ok) text += QChar(code);
    } else if (xml.isEndElement() && xml.name() != QLatin1String("byte")) {
      break;
    }
  }
  return text;
}

}  // namespace

TsFile ReadTsFile(const QString& path) {
  TsFile file;
  QFile input(path);
  if (!input.open(QIODevice::ReadOnly)) {
    file.error = QStringLiteral("cannot open %1").arg(path);
    return file;
  }
  QXmlStreamReader xml(&input);
  QString context;
  TsEntry entry;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == QLatin1String("TS")) {
      file.language = xml.attributes().value(QLatin1String("language")).toString();
    } else if (name == QLatin1String("name")) {
      context = ReadText(xml);
    } else if (name == QLatin1String("message")) {
      entry = TsEntry{context, {}, {}, {}};
    } else if (name == QLatin1String("source")) {
      entry.source = ReadText(xml);
    } else if (name == QLatin1String("translation")) {
      entry.type = xml.attributes().value(QLatin1String("type")).toString();
      entry.translation = ReadText(xml);
      file.entries.push_back(entry);
    }
  }
  // On a parse error, the entries read before it stay in the result.
  if (xml.hasError()) file.error = QStringLiteral("%1: %2").arg(path, xml.errorString());
  return file;
}

QStringList ProgramTsFiles() {
  const QDir folder(QStringLiteral(ORVANI_SOURCE_DIR "/desk/app/translations"));
  QStringList files;
  for (const QString& name : folder.entryList({QStringLiteral("orvanidesk-*.ts")}, QDir::Files, QDir::Name))
    files << folder.filePath(name);
  return files;
}

}  // namespace desk::test
