// "ayar.ini" in the per-user data folder, section "kullanici": the user name last signed in
// with, the state of the remember-me box and, while it is ticked, the key of a remembered
// sign-in that the server gave this workstation. The password is never written; one that an
// older version wrote there is read so that it can be exchanged once for a key, and goes at
// the next write. The file is readable by its owner only.
#pragma once

#include <QString>

namespace kv::system::settings {

// The file's values as stored; the login fills its fields from them only when `hatirla` is
// set. A missing or unreadable key has its default (empty texts, `hatirla` true).
struct HatirlananKullanici {
    bool dosyaVar = false;  // false: no settings file yet (the login keeps its design state)
    QString isim;
    QString cihaz;  // the remembered sign-in's key
    QString sifre;  // a password an older version left in the file
    bool hatirla = true;
};

QString ayarDosyasiYolu();
HatirlananKullanici hatirlananKullaniciOku();
// Writes the name, the box and the key at once (an empty key removes it), and removes a
// password left by an older version, straight to disk: the new file replaces the old one
// atomically, with owner-only permissions, keeping any other lines of it. Returns false when
// the file cannot be written.
bool hatirlananKullaniciYaz(const QString& isim, const QString& cihaz, bool hatirla);

}  // namespace kv::system::settings
