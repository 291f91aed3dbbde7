#pragma once

namespace kv::server {

class Dispatcher;

// The account statement and its documents: CariEkstreVer, FaturaGetir, FaturaAltGetir,
// Tahsilat.
void registerLedgerMethods(Dispatcher& d);

}  // namespace kv::server
