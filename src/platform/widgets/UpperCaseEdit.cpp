#include "platform/widgets/UpperCaseEdit.h"

namespace kv::platform {

QString typedUpperCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == u'i' || c == QChar(0x0131))  // i and dotless ı
            c = u'I';
        else
            c = c.toUpper();  // one character to one, by Unicode, not by the locale
    }
    return out;
}

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = typedUpperCase(input);
    return Acceptable;
}

UpperCaseEdit::UpperCaseEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new UpperCaseValidator(this));
}

}  // namespace kv::platform
