#pragma once
// Names are Latin-1 bytes: a character beyond it is refused as typed.
#include <QValidator>

class Latin1Validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int&) const override {
    for (QChar c : text)
      if (c.unicode() > 0xff) return Invalid;
    return Acceptable;
  }
};
