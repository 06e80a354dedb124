// CQtUpdateView: the page's side of IUpdateView. The build and download jobs call it on
// their own thread; every call becomes a signal, and since the page lives on the GUI thread
// Qt queues it there. Called on the GUI thread (the firmware file check) it is delivered at
// once, so texts keep their order either way.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include "desk/app/layer_texts.h"
#include "desk/update/update_view.h"

namespace desk {

class CQtUpdateView : public QObject, public update::IUpdateView {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The jobs' texts are English (orvanictl prints the same); the page shows them translated.
  void SetHeaderText(const std::string& text) override { emit HeaderText(LayerText(text)); }
  void SetStatusText(const std::string& text) override { emit StatusText(LayerText(text)); }
  void SetProgress(int position) override { emit Progress(position); }
  void HideProgress() override { emit ProgressHidden(); }

 signals:
  void HeaderText(const QString& text);
  void StatusText(const QString& text);
  void Progress(int position);
  void ProgressHidden();
};

}  // namespace desk
