#include "platform/widgets/AmountEdit.h"

#include <QFocusEvent>
#include <algorithm>
#include <cmath>

#include "platform/NumberFormat.h"

namespace kv::platform {

AmountEdit::AmountEdit(QWidget* parent)
    : QLineEdit(parent), picture_(QStringLiteral("#,###,##0.00")) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0.0);
}

void AmountEdit::setPicture(const QString& picture) {
    const std::optional<double> v = number();
    picture_ = picture;
    if (v)
        setValue(*v);
}

void AmountEdit::setValue(double v) {
    setText(formatFloat(picture_, v));
}

void AmountEdit::setRange(double minimum, double maximum) {
    range_ = std::pair(minimum, maximum);
}

std::optional<double> AmountEdit::number() const {
    std::optional<double> v = parse(text(), locale(), picture_);
    if (v && range_)
        v = std::clamp(*v, range_->first, range_->second);
    return v;
}

namespace {

bool allDigits(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number alone: an optional sign, the whole part either without grouping or in groups
// of three after a first group of one to three digits, and an optional decimal part.
std::optional<double> readNumber(QStringView text, const QLocale& locale) {
    QString s = text.trimmed().toString();
    const auto takeSign = [&s](const QString& sign) {
        if (sign.isEmpty() || !s.startsWith(sign))
            return false;
        s.remove(0, sign.size());
        return true;
    };
    const bool minus = takeSign(QStringLiteral("-")) || takeSign(locale.negativeSign());
    if (!minus && !takeSign(QStringLiteral("+")))
        takeSign(locale.positiveSign());
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    // A dot typed for the decimal point where the locale groups with dots ("12.5" with
    // Turkish separators): a single group separator followed by one or two digits and no
    // decimal separator anywhere is the decimal point, not a thousands mark.
    if (!group.isEmpty() && !s.contains(point) && s.count(group) == 1) {
        const qsizetype at = s.indexOf(group);
        const qsizetype after = s.size() - at - group.size();
        if (after == 1 || after == 2)
            s.replace(at, group.size(), point);
    }
    if (s.count(point) > 1)
        return std::nullopt;
    const qsizetype at = s.indexOf(point);
    const QString whole = at < 0 ? s : s.left(at);
    const QString fraction = at < 0 ? QString() : s.mid(at + point.size());
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(fraction))
        return std::nullopt;
    const QStringList groups = group.isEmpty() ? QStringList{whole} : whole.split(group);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups[i].size();
        const bool fits = groups.size() == 1 ? true : i == 0 ? n >= 1 && n <= 3 : n == 3;
        if (!fits || !allDigits(groups[i]))
            return std::nullopt;
    }
    QString plain = groups.join(QString());
    if (plain.isEmpty())
        plain = QStringLiteral("0");
    if (!fraction.isEmpty())
        plain += u'.' + fraction;
    bool ok = false;
    const double v = plain.toDouble(&ok);  // C locale: digits and a dot only by now
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return minus ? -v : v;
}

// Removes `affix` (compared without its blanks) from the start or the end of `s`; tells
// whether it was there.
bool stripAffix(QString& s, const QString& affix, bool atEnd) {
    const QString a = affix.trimmed();
    if (a.isEmpty())
        return false;
    if (atEnd ? !s.endsWith(a) : !s.startsWith(a))
        return false;
    s = atEnd ? s.chopped(a.size()).trimmed() : s.mid(a.size()).trimmed();
    return true;
}

}  // namespace

std::optional<double> AmountEdit::parse(const QString& text, const QLocale& locale,
                                        QStringView picture) {
    const QString trimmed = text.trimmed();
    if (picture.isEmpty())
        return readNumber(trimmed, locale);
    // The text the picture writes around the number ("12,50 TL") may stand there or not; a
    // negative section's own text ("(12,50)") makes the number negative.
    const auto sections = readNumberPicture(picture);
    for (qsizetype k = 0; k < sections.size() && k < 2; ++k) {
        const PictureSection& p = sections[k];
        if (p.empty || !p.hasNumber)
            continue;
        QString s = trimmed;
        const bool prefix = stripAffix(s, p.prefix, false);
        const bool suffix = stripAffix(s, p.suffix, true);
        if (k == 1 && !prefix && !suffix)
            continue;
        const std::optional<double> v = readNumber(s, locale);
        if (v)
            return k == 1 ? -*v : *v;
    }
    return std::nullopt;
}

void AmountEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (isReadOnly())
        return;
    if (const std::optional<double> v = number())
        setValue(*v);
}

}  // namespace kv::platform
