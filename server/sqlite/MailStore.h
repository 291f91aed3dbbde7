// The outbox: requests and mails as the dealers sent them, and where each stands on its way
// to the distributor (queued, being sent, delivered, given up), with its attempts, last
// failure and the time of its next attempt. The delivery worker (MailDelivery.h) works on it.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// The schema step that gives every mail its delivery state; mails stored before it are queued
// (they were never sent).
extern const char* const kMailDeliverySchema;

qint64 writeMail(Database& db, const MailRow& mail);
std::vector<MailRow> readOutbox(Database& db);
int requeueFailedMails(Database& db, qint64 id);

int resetInterruptedMails(Database& db);
std::optional<MailRow> claimDueMail(Database& db, qint64 nowMs);
std::optional<qint64> nextMailDue(Database& db);
void markMailDelivered(Database& db, qint64 id);
void markMailFailed(Database& db, qint64 id, const QString& error,
                    std::optional<qint64> nextAttemptMs);

}  // namespace kv::server
