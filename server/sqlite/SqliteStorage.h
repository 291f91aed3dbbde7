// The SQLite storage: one database file, a small pool of connections, numbered schema steps.
#pragma once

#include <memory>
#include <string>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// Opens (creating and migrating when asked) an SQLite store whose connections wait at most
// lockTimeoutMs for another writer's lock.
std::unique_ptr<Storage> openSqliteStorage(const std::string& path, bool create,
                                           int lockTimeoutMs = kDefaultLockTimeoutMs);

// Schema version after all migrations.
int schemaVersion();

}  // namespace kv::server
