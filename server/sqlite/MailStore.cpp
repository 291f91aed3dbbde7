/*
 * Keeps the outgoing mail queue in posta_kutusu and moves each mail through the states queued,
 * sending, delivered and failed. writeMail stores a queued mail with a random key. A sender calls
 * claimDueMail to take the earliest due queued mail, which marks it sending and counts the
 * attempt, and then calls markMailDelivered or markMailFailed. markMailFailed either queues the
 * mail again for a later time or leaves it failed. resetInterruptedMails puts mails stuck in
 * sending back in the queue, requeueFailedMails returns failed mails on request, and nextMailDue
 * reports when the earliest queued mail becomes due.
 */
#include "sqlite/MailStore.h"

#include "core/Text.h"

#include <rapidjson/document.h>
#include <QDateTime>
#include <string>

#include "remote/TransferObject.h"

namespace kv::server {

// randomblob runs once per row, so each existing mail gets its own 32-hex key. Rows with the older
// gonderildi flag become delivered. The partial index holds only queued rows, ordered as
// claimDueMail and nextMailDue read them.
const char* const kMailDeliverySchema = R"sql(
ALTER TABLE posta_kutusu ADD COLUMN durum TEXT NOT NULL DEFAULT 'kuyrukta'
  CHECK (durum IN ('kuyrukta', 'gonderiliyor', 'gonderildi', 'basarisiz'));
ALTER TABLE posta_kutusu ADD COLUMN deneme INTEGER NOT NULL DEFAULT 0 CHECK (deneme >= 0);
ALTER TABLE posta_kutusu ADD COLUMN son_hata TEXT NOT NULL DEFAULT '';
ALTER TABLE posta_kutusu ADD COLUMN sonraki_deneme INTEGER NOT NULL DEFAULT 0;
ALTER TABLE posta_kutusu ADD COLUMN gonderim_zamani TEXT;
ALTER TABLE posta_kutusu ADD COLUMN anahtar TEXT NOT NULL DEFAULT '';
ALTER TABLE posta_kutusu ADD COLUMN gonderen INTEGER;
UPDATE posta_kutusu SET anahtar = lower(hex(randomblob(16)));
UPDATE posta_kutusu SET durum = 'gonderildi' WHERE gonderildi = 1;
CREATE INDEX posta_kutusu_kuyruk ON posta_kutusu(sonraki_deneme, id) WHERE durum = 'kuyrukta';
)sql";

namespace {

std::string s8(const QString& s) {
    return s.toStdString();
}
QString now() {
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// These texts must match the CHECK list of durum in the schema step above.
const char* stateName(MailState s) {
    switch (s) {
        case MailState::Queued:
            return "kuyrukta";
        case MailState::Sending:
            return "gonderiliyor";
        case MailState::Delivered:
            return "gonderildi";
        case MailState::Failed:
            return "basarisiz";
    }
    return "kuyrukta";
}
// Stored text that names no state reads as Queued.
MailState stateNamed(std::string_view s) {
    for (MailState m :
         {MailState::Queued, MailState::Sending, MailState::Delivered, MailState::Failed}) {
        if (s == stateName(m))
            return m;
    }
    return MailState::Queued;
}

// One [name, value] pair per field inside an outer array, e.g. [["Ad","Ali"]]; this keeps the
// order of the fields and any duplicate names.
std::string fieldsJson(const MailRow& m) {
    rapidjson::StringBuffer sb;
    remote::JsonWriter w(sb);
    w.StartArray();
    for (const auto& [name, value] : m.alanlar) {
        w.StartArray();
        remote::detail::writeValue(w, name);
        remote::detail::writeValue(w, value);
        w.EndArray();
    }
    w.EndArray();
    return std::string(sb.GetString(), sb.GetSize());
}

// Text that is not a JSON array gives an empty list, and any element that is not exactly two
// strings is skipped.
std::vector<std::pair<QString, QString>> fieldsFrom(std::string_view json) {
    std::vector<std::pair<QString, QString>> out;
    rapidjson::Document d;
    d.Parse(json.data(), json.size());
    if (!d.IsArray())
        return out;
    for (const auto& pair : d.GetArray()) {
        if (pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsString()) {
            out.emplace_back(q({pair[0].GetString(), pair[0].GetStringLength()}),
                             q({pair[1].GetString(), pair[1].GetStringLength()}));
        }
    }
    return out;
}

// The columns every reader of whole mails selects, in this order (see mailFrom).
const char* const kMailColumns = R"sql(
SELECT p.id, p.zaman, p.tur, p.kimlik, p.baslik, p.alanlar, coalesce(p.gonderen, 0),
       coalesce(k.adi, ''), coalesce(c.carikod, ''), coalesce(c.cariadi, ''),
       p.durum, p.deneme, p.son_hata, p.sonraki_deneme, coalesce(p.gonderim_zamani, ''),
       p.anahtar
FROM posta_kutusu p
LEFT JOIN kullanicilar k ON k.sirano = p.gonderen
LEFT JOIN cariler c ON c.carino = k.carino
)sql";

// The running index i reads kMailColumns position by position, and text() advances it as well. A
// column added there must be read at the same place here. A gonderen of 0 means the mail has no
// sender.
MailRow mailFrom(Statement& st) {
    MailRow m;
    int i = 0;
    const auto text = [&] { return q(st.getText(i++)); };
    m.id = st.getInt(i++);
    m.zaman = text();
    m.tur = text();
    m.kimlik = text();
    m.baslik = text();
    m.alanlar = fieldsFrom(st.getText(i++));
    m.gonderen = int(st.getInt(i++));
    m.gonderenAdi = text();
    m.gonderenCariKod = text();
    m.gonderenCariAdi = text();
    m.durum = stateNamed(st.getText(i++));
    m.deneme = int(st.getInt(i++));
    m.sonHata = text();
    m.sonrakiDeneme = st.getInt(i++);
    m.gonderimZamani = text();
    m.anahtar = text();
    return m;
}

}  // namespace

// The key is made in SQL, and the time is the local clock in ISO form. A sender of 0 or less is
// stored as NULL. The new id is read inside the transaction, before the commit.
qint64 writeMail(Database& db, const MailRow& m) {
    const std::string fields = fieldsJson(m);
    Transaction t(db);
    auto st = db.prepare(
        "INSERT INTO posta_kutusu (tur, kimlik, baslik, alanlar, zaman, gonderen, anahtar) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, lower(hex(randomblob(16))))");
    st.bind(1, s8(m.tur)).bind(2, s8(m.kimlik)).bind(3, s8(m.baslik)).bind(4, fields);
    st.bind(5, s8(now()));
    if (m.gonderen > 0)
        st.bind(6, m.gonderen);
    else
        st.bindNull(6);
    st.run();
    const qint64 id = db.lastInsertId();
    t.commit();
    return id;
}

std::vector<MailRow> readOutbox(Database& db) {
    auto st = db.prepare(std::string(kMailColumns) + "ORDER BY p.id");
    std::vector<MailRow> out;
    while (st.step())
        out.push_back(mailFrom(st));
    return out;
}

// An id of 0 requeues every failed mail. A nonzero id that matches no failed mail throws Refused
// before the commit, so nothing is changed. The attempt count starts again from 0.
int requeueFailedMails(Database& db, qint64 id) {
    Transaction t(db);
    db.prepare(
          "UPDATE posta_kutusu SET durum = 'kuyrukta', deneme = 0, sonraki_deneme = 0 "
          "WHERE durum = 'basarisiz' AND (?1 = 0 OR id = ?1)")
        .bind(1, std::int64_t(id))
        .run();
    const int n = db.changes();
    if (id != 0 && n == 0) {
        throw StorageError(
            StorageError::Kind::Refused,
            s8(QStringLiteral("%1 numaralı başarısız bir posta yok (yalnızca gönderilemeyip "
                              "bırakılan postalar yeniden kuyruğa alınır)")
                   .arg(id)));
    }
    t.commit();
    return n;
}

// The attempt count is kept, since the attempt was made; the error text records why the mail went
// back to the queue.
int resetInterruptedMails(Database& db) {
    Transaction t(db);
    db.prepare(
          "UPDATE posta_kutusu SET durum = 'kuyrukta', sonraki_deneme = 0, son_hata = ?1 "
          "WHERE durum = 'gonderiliyor'")
        .bind(1, "Deneme, sunucu durduğu için yarıda kaldı")
        .run();
    const int n = db.changes();
    t.commit();
    return n;
}

// The read and the change to sending are committed together. The returned row is brought up to
// date in memory rather than read again. When nothing is due, the transaction ends without a
// commit.
std::optional<MailRow> claimDueMail(Database& db, qint64 nowMs) {
    Transaction t(db);
    auto st = db.prepare(std::string(kMailColumns) +
                         "WHERE p.durum = 'kuyrukta' AND p.sonraki_deneme <= ?1 "
                         "ORDER BY p.sonraki_deneme, p.id LIMIT 1");
    st.bind(1, std::int64_t(nowMs));
    if (!st.step())
        return std::nullopt;
    MailRow m = mailFrom(st);
    db.prepare("UPDATE posta_kutusu SET durum = 'gonderiliyor', deneme = deneme + 1 WHERE id = ?1")
        .bind(1, std::int64_t(m.id))
        .run();
    t.commit();
    m.durum = MailState::Sending;
    ++m.deneme;
    return m;
}

// min over no queued rows is NULL, which comes back as nullopt; the value is in the same
// milliseconds claimDueMail compares with nowMs.
std::optional<qint64> nextMailDue(Database& db) {
    auto st = db.prepare("SELECT min(sonraki_deneme) FROM posta_kutusu WHERE durum = 'kuyrukta'");
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.getInt(0);
}

// Both the new durum and the older gonderildi flag are set, so readers of either see the mail as
// delivered.
void markMailDelivered(Database& db, qint64 id) {
    Transaction t(db);
    db.prepare(
          "UPDATE posta_kutusu SET durum = 'gonderildi', gonderildi = 1, gonderim_zamani = ?2 "
          "WHERE id = ?1")
        .bind(1, std::int64_t(id))
        .bind(2, s8(now()))
        .run();
    t.commit();
}

// With a next attempt time the mail goes back to the queue, due at that time. Without one it is
// failed and its sonraki_deneme becomes 0. The error is cut to 1000 characters.
void markMailFailed(Database& db, qint64 id, const QString& error,
                    std::optional<qint64> nextAttemptMs) {
    Transaction t(db);
    db.prepare(
          "UPDATE posta_kutusu SET durum = ?2, son_hata = ?3, sonraki_deneme = ?4 WHERE id = ?1")
        .bind(1, std::int64_t(id))
        .bind(2, stateName(nextAttemptMs ? MailState::Queued : MailState::Failed))
        .bind(3, s8(error.left(1000)))
        .bind(4, std::int64_t(nextAttemptMs.value_or(0)))
        .run();
    t.commit();
}

}  // namespace kv::server
