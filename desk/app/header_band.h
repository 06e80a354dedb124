// CHeaderBand: the top of every tool dialog: a white band with a bold title, a subtitle and
// an icon, closed by a separator line. The rest of the dialog keeps the window colour.
#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace desk {

class CHeaderBand : public QWidget {
  Q_OBJECT
 public:
  CHeaderBand(const QString& title, const QString& subtitle, const QIcon& icon, QWidget* parent);
  void SetTitle(const QString& title);
  void SetSubtitle(const QString& subtitle);
  QString Title() const;
  QString Subtitle() const;

  static constexpr int kSeparatorId = 1003;
  static constexpr int kTitleId = 1004;
  static constexpr int kSubtitleId = 1005;

 private:
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace desk
