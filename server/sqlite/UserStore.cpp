/*
 * Keeps the user accounts' stored data: passwords, sales representatives, session details, basket
 * line owners and device keys. The two schema texts are migration steps: the first adds a user's
 * representative, the second the device key table. Every write runs in its own transaction and
 * commits only after its checks pass, so a refused user or representative throws before anything
 * is committed. Users are found by name (adi) for writes and by number (sirano) for reads.
 */
#include "sqlite/UserStore.h"

#include "core/Text.h"

#include <utility>
#include <vector>

#include "platform/PasswordHash.h"

namespace kv::server {

namespace {

// Shared refusal for writes whose user name matched no row.
[[noreturn]] void noSuchUser(const QString& kullanici) {
    throw StorageError(StorageError::Kind::Refused,
                       QStringLiteral("Böyle bir kullanıcı yok: %1").arg(kullanici).toStdString());
}

}  // namespace

// Links users of customer types 1 and 2 to the representative whose mail equals their email,
// ignoring case; empty mails never match, and users without a match keep NULL.
const char* const kUserRepresentativeSchema = R"sql(
ALTER TABLE kullanicilar ADD COLUMN saticino INTEGER REFERENCES saticilar(saticino);
UPDATE kullanicilar SET saticino =
  (SELECT s.saticino FROM saticilar s WHERE s.mail <> '' AND lower(s.mail) = lower(kullanicilar.email))
WHERE musteritipi IN (1, 2);
)sql";

// One row per issued device key, found by its digest (ozet); the index serves the per-user,
// per-device cleanup in writeDeviceKey.
const char* const kDeviceKeySchema = R"sql(
CREATE TABLE cihaz_anahtarlari (
  ozet TEXT PRIMARY KEY,
  sirano INTEGER NOT NULL REFERENCES kullanicilar(sirano),
  kimlik TEXT NOT NULL,
  nesil INTEGER NOT NULL,
  verilis INTEGER NOT NULL,
  bitis INTEGER NOT NULL
);
CREATE INDEX cihaz_anahtarlari_kullanici ON cihaz_anahtarlari(sirano, kimlik);
)sql";

// Replaces every stored password that is not yet a hash with its hash and returns how many
// changed; 0 means nothing was written and no VACUUM ran.
int hashPlainPasswords(Database& db) {
    std::vector<std::pair<std::int64_t, QString>> plain;
    {
        // The reading statement lives in its own block so that it is finished before the
        // transaction and the updates begin.
        auto st = db.prepare("SELECT sirano, sifre FROM kullanicilar");
        while (st.step()) {
            const QString sifre = q(st.getText(1));
            if (!platform::isPasswordHash(sifre))
                plain.emplace_back(st.getInt(0), sifre);
        }
    }
    if (plain.empty())
        return 0;
    Transaction t(db);
    auto update = db.prepare("UPDATE kullanicilar SET sifre = ?1 WHERE sirano = ?2");
    for (const auto& [sirano, sifre] : plain) {
        update.bind(1, platform::hashPassword(sifre).toStdString()).bind(2, sirano).run();
        update.reset();
    }
    t.commit();
    // The plain texts must not stay in the file's free pages either.
    db.exec("VACUUM");
    return int(plain.size());
}

// A NULL representative reads as 0, and the user counts as active only when aktif is exactly 1.
std::optional<SessionUser> readSessionUser(Database& db, int sirano) {
    auto st = db.prepare(
        "SELECT sirano, adi, musteritipi, aktif, carino, coalesce(saticino, 0), kimlik_nesli "
        "FROM kullanicilar WHERE sirano = ?1");
    st.bind(1, sirano);
    if (!st.step())
        return std::nullopt;
    SessionUser u;
    u.sirano = int(st.getInt(0));
    u.adi = q(st.getText(1));
    u.musteriTipi = int(st.getInt(2));
    u.aktif = st.getInt(3) == 1;
    u.carino = int(st.getInt(4));
    u.saticiNo = int(st.getInt(5));
    u.nesil = st.getInt(6);
    return u;
}

// Nothing when the account does not exist; 0 when it exists without a representative.
std::optional<int> readAccountRepresentative(Database& db, int carino) {
    auto st = db.prepare("SELECT coalesce(saticino, 0) FROM cariler WHERE carino = ?1");
    st.bind(1, carino);
    if (!st.step())
        return std::nullopt;
    return int(st.getInt(0));
}

// The account and the item of basket line sirano, or nothing when no such line exists.
std::optional<Storage::LineOwner> readLineOwner(Database& db, int sirano) {
    auto st = db.prepare("SELECT carino, stokno FROM sepet WHERE sirano = ?1");
    st.bind(1, sirano);
    if (!st.step())
        return std::nullopt;
    return Storage::LineOwner{int(st.getInt(0)), int(st.getInt(1))};
}

void writePassword(Database& db, const QString& kullanici, const QString& hash) {
    // Only a ready hash is stored, so a plain password never reaches the table.
    if (!platform::isPasswordHash(hash))
        throw StorageError(StorageError::Kind::Other, "parola özeti değil");
    Transaction t(db);
    db.prepare("UPDATE kullanicilar SET sifre = ?1 WHERE adi = ?2")
        .bind(1, hash.toStdString())
        .bind(2, kullanici.toStdString())
        .run();
    if (db.changes() == 0)
        noSuchUser(kullanici);
    t.commit();
}

void writeRepresentative(Database& db, const QString& kullanici, int saticino) {
    Transaction t(db);
    // Representative 0 clears the link: nullif below stores NULL for it, and no check is needed.
    if (saticino != 0) {
        auto st = db.prepare("SELECT 1 FROM saticilar WHERE saticino = ?1");
        st.bind(1, saticino);
        if (!st.step()) {
            throw StorageError(
                StorageError::Kind::Refused,
                QStringLiteral("Böyle bir satış temsilcisi yok: %1").arg(saticino).toStdString());
        }
    }
    db.prepare("UPDATE kullanicilar SET saticino = nullif(?1, 0) WHERE adi = ?2")
        .bind(1, saticino)
        .bind(2, kullanici.toStdString())
        .run();
    if (db.changes() == 0)
        noSuchUser(kullanici);
    t.commit();
}

void writeDeviceKey(Database& db, const DeviceKey& key) {
    Transaction t(db);
    // Before the insert, drops the user's key for the same device, keys expired by the new key's
    // issue time, and keys of a generation other than the user's current kimlik_nesli, so each
    // device keeps one current key.
    db.prepare(R"sql(
DELETE FROM cihaz_anahtarlari
WHERE sirano = ?1 AND (kimlik = ?2 OR bitis <= ?3 OR nesil <>
  (SELECT kimlik_nesli FROM kullanicilar WHERE sirano = ?1)))sql")
        .bind(1, key.sirano)
        .bind(2, key.kimlik.toStdString())
        .bind(3, std::int64_t(key.verilis))
        .run();
    db.prepare(
          "INSERT INTO cihaz_anahtarlari (ozet, sirano, kimlik, nesil, verilis, bitis) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, key.ozet.toStdString())
        .bind(2, key.sirano)
        .bind(3, key.kimlik.toStdString())
        .bind(4, std::int64_t(key.nesil))
        .bind(5, std::int64_t(key.verilis))
        .bind(6, std::int64_t(key.bitis))
        .run();
    t.commit();
}

std::optional<DeviceKey> readDeviceKey(Database& db, const QString& ozet) {
    auto st = db.prepare(
        "SELECT ozet, sirano, kimlik, nesil, verilis, bitis FROM cihaz_anahtarlari WHERE ozet = "
        "?1");
    st.bind(1, ozet.toStdString());
    if (!st.step())
        return std::nullopt;
    DeviceKey k;
    k.ozet = q(st.getText(0));
    k.sirano = int(st.getInt(1));
    k.kimlik = q(st.getText(2));
    k.nesil = st.getInt(3);
    k.verilis = st.getInt(4);
    k.bitis = st.getInt(5);
    return k;
}

int deleteDeviceKeys(Database& db, const QString& kullanici) {
    Transaction t(db);
    auto st = db.prepare("SELECT sirano FROM kullanicilar WHERE adi = ?1");
    st.bind(1, kullanici.toStdString());
    if (!st.step())
        noSuchUser(kullanici);
    const std::int64_t sirano = st.getInt(0);
    // The lookup statement is reset before the delete runs, so the user's row is no longer being
    // read.
    st.reset();
    db.prepare("DELETE FROM cihaz_anahtarlari WHERE sirano = ?1").bind(1, sirano).run();
    // The count of deleted keys; 0 when the user had none.
    const int n = db.changes();
    t.commit();
    return n;
}

}  // namespace kv::server
