// Users and what their sessions may reach: the user behind a session, the representative of
// an account, password hashes and the representatives' numbers. The passwords are stored only
// as hashes; a database written before that has its passwords hashed when it is opened.
#pragma once

#include <QString>
#include <optional>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// The schema step that gives a user the representative it is (kullanicilar.saticino); users
// of kind 1 or 2 whose mail is a representative's mail become that representative.
extern const char* const kUserRepresentativeSchema;

// The schema step of the remembered sign-ins (cihaz_anahtarlari).
extern const char* const kDeviceKeySchema;

// Replaces every password that is not yet a hash by its hash; returns how many were replaced.
int hashPlainPasswords(Database& db);

std::optional<SessionUser> readSessionUser(Database& db, int sirano);
std::optional<int> readAccountRepresentative(Database& db, int carino);
std::optional<Storage::LineOwner> readLineOwner(Database& db, int sirano);

// Administration; a user that does not exist (or a representative number that does not) is a
// Refused error.
void writePassword(Database& db, const QString& kullanici, const QString& hash);
void writeRepresentative(Database& db, const QString& kullanici, int saticino);

// Remembered sign-ins (Storage::storeDeviceKey and the two after it).
void writeDeviceKey(Database& db, const DeviceKey& key);
std::optional<DeviceKey> readDeviceKey(Database& db, const QString& ozet);
int deleteDeviceKeys(Database& db, const QString& kullanici);

}  // namespace kv::server
