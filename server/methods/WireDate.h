// Days as the wire sends them: a double counting days since 30 December 1899, its fraction
// the time of day.
#pragma once

#include <QDate>
#include <QString>
#include <utility>

namespace kv::server {

// The day of a date number, its time of day dropped; a number that is no day from 1.1.1900 to
// 31.12.9999 is refused (RequestError) as "<what> geçerli bir tarih değil".
QDate wireDay(double v, const QString& what);

// The days of a range sent as two date numbers, "<what> ilk tarih" and "<what> son tarih";
// a first day after the last is refused (RequestError).
std::pair<QDate, QDate> wireDayRange(double ilk, double son, const QString& what);

}  // namespace kv::server
