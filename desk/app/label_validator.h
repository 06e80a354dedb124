// CLabelValidator: the rules of the command-label editor. "-" and space become "_", lower
// case becomes upper case, characters other than A-Z, 0-9 and "_" are dropped, and a text
// that would cost more than 31 module characters (digits count 2) is refused with a beep.
// As a validator it applies to typing and pasting alike.
#pragma once

#include <QtGui/QValidator>

namespace desk {

class CLabelValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace desk
