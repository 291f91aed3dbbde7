// A one-line edit whose input is shown and kept in upper case. The upper case does not
// follow the machine's locale: a typed "i" or "ı" becomes "I" (as user names and passwords
// have always been stored), while "ş", "ğ", "ü", "ö", "ç" become "Ş", "Ğ", "Ü", "Ö", "Ç" and
// a typed "İ" stays. Every character maps to one character, so the cursor stays in place.
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace kv::platform {

// The upper case of typed text as the upper-case boxes write it.
QString typedUpperCase(const QString& text);

class UpperCaseValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class UpperCaseEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit UpperCaseEdit(QWidget* parent = nullptr);
};

}  // namespace kv::platform
