#include "sqlite/UserStore.h"

#include "core/Text.h"

#include <utility>
#include <vector>

#include "platform/PasswordHash.h"

namespace kv::server {

namespace {

[[noreturn]] void noSuchUser(const QString& kullanici) {
    throw StorageError(StorageError::Kind::Refused,
                       QStringLiteral("Böyle bir kullanıcı yok: %1").arg(kullanici).toStdString());
}

}  // namespace

const char* const kUserRepresentativeSchema = R"sql(
ALTER TABLE kullanicilar ADD COLUMN saticino INTEGER REFERENCES saticilar(saticino);
UPDATE kullanicilar SET saticino =
  (SELECT s.saticino FROM saticilar s WHERE s.mail <> '' AND lower(s.mail) = lower(kullanicilar.email))
WHERE musteritipi IN (1, 2);
)sql";

int hashPlainPasswords(Database& db) {
    std::vector<std::pair<std::int64_t, QString>> plain;
    {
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

std::optional<int> readAccountRepresentative(Database& db, int carino) {
    auto st = db.prepare("SELECT coalesce(saticino, 0) FROM cariler WHERE carino = ?1");
    st.bind(1, carino);
    if (!st.step())
        return std::nullopt;
    return int(st.getInt(0));
}

std::optional<Storage::LineOwner> readLineOwner(Database& db, int sirano) {
    auto st = db.prepare("SELECT carino, stokno FROM sepet WHERE sirano = ?1");
    st.bind(1, sirano);
    if (!st.step())
        return std::nullopt;
    return Storage::LineOwner{int(st.getInt(0)), int(st.getInt(1))};
}

void writePassword(Database& db, const QString& kullanici, const QString& hash) {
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

}  // namespace kv::server
