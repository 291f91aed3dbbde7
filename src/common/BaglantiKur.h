// Opening a connection with retries.
#pragma once

#include <functional>

#include "remote/ServerConnection.h"

namespace kv::common {

// Closes the connection, then tries to open it up to 11 times with a 500 ms pause after each
// failure but the last; on the UI thread once only, without a pause (the UI thread never
// sleeps: work that should retry runs in the background). When it stays closed and `mesaj` is set,
// shows the connection message as an error box (on the UI thread, also when called from a worker).
// Returns whether the connection is open. `basarisizlikta`, when given, is called after each failed
// attempt with the number of failures so far (before the pause). A connection that cannot be
// made safe (remote::UnsafeConnection: a refused certificate, plain HTTP off this computer)
// is not tried again: its reason is the message shown, and is put into `guvensizlik` when
// given.
bool BaglantiKur(remote::ServerConnection& baglanti, bool mesaj,
                 const std::function<void(int)>& basarisizlikta = {},
                 QString* guvensizlik = nullptr);

// The connection message.
inline constexpr const char* kBaglantiKurulamiyor =
    "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!";

inline constexpr int kBaglantiDenemeSayisi = 11;
inline constexpr int kBaglantiBeklemeMs = 500;

}  // namespace kv::common
