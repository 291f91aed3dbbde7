// The refusal of a storage call: a request that names nothing the store has or asks what it
// may not do. Its reason, in Turkish, is what the caller is told.
#pragma once

#include <QString>

#include "storage/Storage.h"

namespace kv::server {

[[noreturn]] inline void refuse(const QString& why) {
    throw StorageError(StorageError::Kind::Refused, why.toStdString());
}

}  // namespace kv::server
