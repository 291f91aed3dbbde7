// Password hashes: Argon2id in the self-describing text form ("$argon2id$v=19$m=...,t=...,
// p=...$salt$hash"), so a stored hash carries its own cost settings and salt. The server
// stores only such hashes; the login window checks a typed password against one.
#pragma once

#include <QString>

namespace kv::platform {

// Whether the text is an Argon2id hash string (and not a password that happens to be text).
bool isPasswordHash(const QString& text);

// A new hash of the password with a fresh random salt; throws std::runtime_error when the
// hashing library cannot run (no memory for its work area).
QString hashPassword(const QString& password);

// Whether the password matches the hash; false for anything that is not a hash string.
bool passwordMatches(const QString& hash, const QString& password);

}  // namespace kv::platform
