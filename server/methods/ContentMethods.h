#pragma once

namespace kv::server {

class Dispatcher;

// What the distributor publishes for the main window: the opening adverts (AcilisReklamAdet,
// AcilisREklamVer), the announcements (AcilisEkranlarVer2), the counts on the tabs
// (BalonGetir) and the documents (DosyaListesi, BelgeIndir2).
void registerContentMethods(Dispatcher& d);

}  // namespace kv::server
