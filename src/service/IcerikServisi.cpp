/*
 * Fetches an account's tab counts. sayilar sends a copy of the login record to BalonGetir, checks
 * that the answer has every TabCounts column and exactly one row, and reads that row with
 * TabCounts::oku.
 */
#include "service/IcerikServisi.h"

#include <memory>

#include "remote/TServerMethods1Client.h"
#include "service/Kayitlar.h"

namespace kv::service {

TabCounts TabCounts::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"sekme sayıları");
    TabCounts n;
    n.sepet = int(r.tamsayi(Kolon::Sepet));
    n.yeniStok = int(r.tamsayi(Kolon::YeniStok));
    n.kampanyali = int(r.tamsayi(Kolon::Kampanyali));
    n.duyuru = int(r.tamsayi(Kolon::Duyuru));
    n.bakiye = r.sayi(Kolon::Bakiye);
    return n;
}

void IcerikServisi::sayilar(QObject* pencere, std::function<void(Sonuc<TabCounts>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<TabCounts>(
        pencere,
        [kayit](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            const platform::MemTable& t =
                proxy.BalonGetir(std::make_unique<remote::TSonucBilgisi>(*kayit));
            kolonlariDenetle(t, u"sekme sayıları", TabCounts::kColumns);
            // Zero rows and several rows both fail, with the count in the message. The column
            // check runs first, so a missing column is reported even on an empty answer.
            if (t.rowCount() != 1)
                throw remote::RemoteError(
                    QStringLiteral("Sunucunun cevabı okunamadı: sekme sayıları %1 satır geldi")
                        .arg(t.rowCount()));
            return TabCounts::oku(t, 0);
        },
        std::move(devam));
}

}  // namespace kv::service
