// A line edit for money amounts: shows its value with a number picture ("#,###,##0.00" by
// default) and reads back what the user typed with the locale's separators. Only a number
// in that format is read: a typo such as "1o0" or "1.2.3" is not a number, never a part of
// one.
#pragma once

#include <QLineEdit>
#include <QLocale>
#include <optional>

namespace kv::platform {

class AmountEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit AmountEdit(QWidget* parent = nullptr);

    void setPicture(const QString& picture);
    // Values read from the box are kept within the range (none by default).
    void setRange(double minimum, double maximum);
    const QString& picture() const { return picture_; }

    // Writes the value with the picture.
    void setValue(double v);
    // The number written in the box; nothing when the text is not a number (see parse).
    std::optional<double> number() const;
    // The number, or `fallback` when the text cannot be read.
    double value(double fallback = 0.0) const { return number().value_or(fallback); }

    // Reads a number the way a box with `picture` does: an optional sign, digits with the
    // locale's group separators only between groups of three (or none at all), at most one
    // decimal separator, blanks around it; the text the picture writes before or after the
    // number ("12,50 TL") may stand there. Where the locale groups with the character many
    // type for the decimal point, a single one followed by one or two digits and no decimal
    // separator is that point ("12.5" is 12,5 while "1.250" is 1250). Anything else
    // ("1o0", "12abc5", "1e5", "1.2.3", "1,2,3") is not a number.
    static std::optional<double> parse(const QString& text, const QLocale& locale = QLocale(),
                                       QStringView picture = {});

  protected:
    void focusOutEvent(QFocusEvent* e) override;

  private:
    QString picture_;
    std::optional<std::pair<double, double>> range_;
};

}  // namespace kv::platform
