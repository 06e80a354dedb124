#include "desk/app/label_validator.h"

#include <QtWidgets/QApplication>

#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"

namespace desk {

QValidator::State CLabelValidator::validate(QString& input, int& pos) const {
  const std::string typed = input.toStdString();
  const QString normalized = QString::fromStdString(model::NormalizeTypedLabel(typed));
  if (model::EncodedLabelLength(normalized.toStdString()) > static_cast<std::size_t>(model::kMaxLabelChars)) {
    QApplication::beep();
    return Invalid;  // the editor keeps its previous text
  }
  if (normalized != input) {
    // Dropped characters move the cursor back by as many as were removed before it.
    const QString before = QString::fromStdString(model::NormalizeTypedLabel(input.left(pos).toStdString()));
    input = normalized;
    pos = static_cast<int>(before.size());
  }
  return Acceptable;
}

}  // namespace desk
