/*
 * Turns the wire's date numbers into days and checks them. A number outside the allowed span, a
 * NaN or an infinity is refused through RequestError, and so is a range whose first day falls
 * after its last.
 */
#include "methods/WireDate.h"

#include <cmath>

#include "methods/MethodErrors.h"

namespace kv::server {

namespace {

// The day numbers of 1.1.1900 and 31.12.9999.
constexpr double kFirstDay = 2;
constexpr double kLastDay = 2958465;

}  // namespace

QDate wireDay(double v, const QString& what) {
    // The upper test is against the day after the last, so any fraction of the last day number
    // still passes.
    if (!std::isfinite(v) || v < kFirstDay || v >= kLastDay + 1)
        throw RequestError(QStringLiteral("%1 geçerli bir tarih değil").arg(what));
    // Day 0 is 30.12.1899, so 2 gives 1.1.1900; floor drops the time of day, so 45000.75 and 45000
    // give the same day.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(v)));
}

std::pair<QDate, QDate> wireDayRange(double ilk, double son, const QString& what) {
    const QDate first = wireDay(ilk, what + QStringLiteral(" ilk tarih"));
    const QDate last = wireDay(son, what + QStringLiteral(" son tarih"));
    if (first > last) {
        const QString format = QStringLiteral("dd.MM.yyyy");
        throw RequestError(
            QStringLiteral("Başlangıç tarihi (%1) bitiş tarihinden (%2) sonra olamaz")
                .arg(first.toString(format), last.toString(format)));
    }
    return {first, last};
}

}  // namespace kv::server
