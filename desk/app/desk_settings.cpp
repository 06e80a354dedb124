/*
 * Reads and writes single keys of the "Settings" section of an INI-style text file at path_,
 * rereading the whole file on every call, so nothing is cached between calls. Value scans the
 * lines, tracking whether the last section header names "Settings" (any case), and returns the
 * trimmed text after the first "=" of the first line whose key matches. SetValue replaces a
 * matching key in place, otherwise inserts it after the section's last entry, otherwise appends a
 * new section, and writes the file through QSaveFile. The typed accessors wrap these two with
 * fixed key names and fallbacks.
 */
#include "desk/app/desk_settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

namespace desk {
namespace {

const QString kSection = QStringLiteral("Settings");
constexpr int kPlacementFields = 8;
constexpr int kShowNormal = 1;
constexpr int kDefaultLanguageId = 1033;

// A file that cannot be opened gives an empty list, so reads fall back to their defaults and
// SetValue builds a new file; CRLF is folded so no "\r" stays on a value, and a final newline
// yields a last empty string.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.split(QLatin1Char('\n'));
}

// " [ Settings ] " gives the name "Settings"; name is written only when the line is a header.
bool IsSectionLine(const QString& line, QString* name) {
  const QString trimmed = line.trimmed();
  if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) return false;
  *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
  return true;
}

}  // namespace

CDeskSettings::CDeskSettings(QString path) : path_(std::move(path)) {}

QString CDeskSettings::Value(const QString& key, const QString& fallback) const {
  QString section;
  bool inSection = false;
  for (const QString& line : ReadLines(path_)) {
    if (IsSectionLine(line, &section)) {
      // Each header switches the flag, so a later section with another name ends the search, while
      // a second "Settings" section further down is read as well.
      inSection = section.compare(kSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Skips lines with no "=" and lines starting with "=", which have an empty key; keys match
    // trimmed and case-insensitively.
    if (equals <= 0) continue;
    if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(equals + 1).trimmed();
  }
  return fallback;
}

int CDeskSettings::IntValue(const QString& key, int fallback) const {
  bool ok = false;
  // A missing key gives an empty string, which fails toInt just like "abc", so both return the
  // fallback.
  const int value = Value(key, QString()).toInt(&ok);
  return ok ? value : fallback;
}

void CDeskSettings::SetValue(const QString& key, const QString& value) {
  QStringList lines = ReadLines(path_);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  QString section;
  int sectionLine = -1;
  int insertAt = -1;
  bool written = false;
  for (int i = 0; i < lines.size() && !written; ++i) {
    if (IsSectionLine(lines[i], &section)) {
      // Only the first "Settings" section is searched and extended; the next header after it stops
      // the loop.
      if (sectionLine >= 0) break;
      if (section.compare(kSection, Qt::CaseInsensitive) == 0) {
        sectionLine = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (sectionLine < 0) continue;
    const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
    // insertAt follows the section's last non-blank line: with "[Settings]", "a=1", "", "[Other]"
    // at 0..3, insertAt is 2, so a new key goes before the blank line.
    if (!lines[i].trimmed().isEmpty()) insertAt = i + 1;
    if (equals > 0 && lines[i].left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      // The line is rewritten with the caller's key spelling, and the old spacing around "=" is
      // lost.
      lines[i] = key + QLatin1Char('=') + value;
      written = true;
    }
  }
  if (!written) {
    // With no section anywhere, a header and then the key are appended at the end of the file.
    if (sectionLine < 0) {
      lines << QStringLiteral("[%1]").arg(kSection);
      insertAt = static_cast<int>(lines.size());
    }
    lines.insert(insertAt, key + QLatin1Char('=') + value);
  }
  // Creates the folder of the file first, so the save can succeed on a first run.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // Written to a temporary file and renamed, so a failed write leaves the old file.
  QSaveFile file(path_);
  // An open failure returns without a message; commit replaces the file only when all writes
  // succeeded.
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  file.commit();
}

std::optional<QRect> CDeskSettings::WindowPlacement() const {
  // The "*" fallback splits into one field, so a missing key fails the count check like a
  // malformed one.
  const QStringList fields = Value(QStringLiteral("MainWndPos"), QStringLiteral("*")).split(QLatin1Char(','));
  if (fields.size() != kPlacementFields) return std::nullopt;
  int numbers[kPlacementFields];
  for (int i = 0; i < kPlacementFields; ++i) {
    bool ok = false;
    numbers[i] = fields[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // The third and fourth numbers are exclusive edges: "10,20,810,620,1,0,0,0" gives
  // (10,20)-(809,619), 800 by 600.
  const QRect rect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2] - 1, numbers[3] - 1));
  // Rejects zero-size and inverted rectangles.
  if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
  return rect;
}

void CDeskSettings::SaveWindowPlacement(const QRect& normal) {
  // Always written as a normal window (show command 1), so a maximised window comes back
  // at its normal position.
  SetValue(QStringLiteral("MainWndPos"), QStringLiteral("%1,%2,%3,%4,%5,0,0,0")
                                             .arg(normal.left())
                                             .arg(normal.top())
                                             .arg(normal.right() + 1)
                                             .arg(normal.bottom() + 1)
                                             .arg(kShowNormal));
}

int CDeskSettings::SplitterPosition() const { return IntValue(QStringLiteral("SplitPos"), -1); }
void CDeskSettings::SaveSplitterPosition(int position) { SetValue(QStringLiteral("SplitPos"), QString::number(position)); }
int CDeskSettings::LanguageId() const { return IntValue(QStringLiteral("LangID"), kDefaultLanguageId); }
void CDeskSettings::SaveLanguageId(int id) { SetValue(QStringLiteral("LangID"), QString::number(id)); }
QString CDeskSettings::ComPort() const { return Value(QStringLiteral("ComPort"), QStringLiteral("*")); }
void CDeskSettings::SaveComPort(const QString& port) { SetValue(QStringLiteral("ComPort"), port); }

RecognitionValues CDeskSettings::Recognition() const {
  RecognitionValues values;
  // The fallbacks are the same numbers as the member initializers of RecognitionValues.
  values.knob = IntValue(QStringLiteral("Knob"), 2);
  values.level = IntValue(QStringLiteral("Level"), 2);
  values.distance = IntValue(QStringLiteral("MicDist"), 1);
  values.silence = IntValue(QStringLiteral("TrailSil"), -1);
  values.fast = IntValue(QStringLiteral("FastSDV"), -1);
  return values;
}

// Each SetValue rereads and rewrites the whole file, so this writes it five times.
void CDeskSettings::SaveRecognition(const RecognitionValues& values) {
  SetValue(QStringLiteral("Knob"), QString::number(values.knob));
  SetValue(QStringLiteral("Level"), QString::number(values.level));
  SetValue(QStringLiteral("MicDist"), QString::number(values.distance));
  SetValue(QStringLiteral("TrailSil"), QString::number(values.silence));
  SetValue(QStringLiteral("FastSDV"), QString::number(values.fast));
}

}  // namespace desk
