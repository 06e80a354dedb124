// CDeskSettings: what orvanidesk keeps in its per-user "Settings.ini" (section "Settings"):
// window placement, splitter position, interface language, serial port and the recognition
// settings. Missing keys give their defaults; a file that cannot be written loses the
// setting silently and the file as it was stays intact.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

#include <optional>

namespace desk {

struct RecognitionValues {
  int level = 2;      // strictness 1..5 ("Level")
  int knob = 2;       // confidence threshold 0..4 ("Knob")
  int distance = 1;   // microphone distance 0..2 ("MicDist")
  int silence = -1;   // trailing silence 0..31 ("TrailSil")
  int fast = -1;      // fast speaker-dependent recognition 0/1 ("FastSDV")
  bool operator==(const RecognitionValues&) const = default;
};

class CDeskSettings {
 public:
  explicit CDeskSettings(QString path);
  const QString& Path() const { return path_; }

  // "MainWndPos": the normal-position rectangle; nothing when missing or malformed.
  std::optional<QRect> WindowPlacement() const;
  void SaveWindowPlacement(const QRect& normal);
  int SplitterPosition() const;  // -1 when missing
  void SaveSplitterPosition(int position);
  int LanguageId() const;  // 1033 when missing
  void SaveLanguageId(int id);
  QString ComPort() const;  // "*" when missing
  void SaveComPort(const QString& port);
  RecognitionValues Recognition() const;
  void SaveRecognition(const RecognitionValues& values);

  // Raw access to one key of section "Settings".
  QString Value(const QString& key, const QString& fallback) const;
  int IntValue(const QString& key, int fallback) const;
  void SetValue(const QString& key, const QString& value);

 private:
  QString path_;
};

}  // namespace desk
