/*
 * Serves the stock search and the new and campaign lists. Each method captures what the server
 * needs, copies the answer into a fresh shared table, and checks it against StockItem::kColumns
 * before handing it on, so all three lists carry the same columns.
 */
#include "service/KatalogServisi.h"

#include "remote/TServerMethods1Client.h"
#include "service/Kayitlar.h"

namespace kv::service {

void KatalogServisi::ara(QObject* pencere, const QString& metin,
                         std::function<void(Sonuc<Tablo>)> devam) const {
    // The search sends the whole login record: a copy owned by the shared_ptr, from which each run
    // builds one more unique copy for Kaveltrim. metin is captured by value.
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<Tablo>(
        pencere,
        [metin, kayit](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            auto sonuc = std::make_shared<platform::MemTable>();
            sonuc->copyFrom(
                proxy.Kaveltrim(metin, std::make_unique<remote::TSonucBilgisi>(*kayit)));
            kolonlariDenetle(*sonuc, u"stok kalemi", StockItem::kColumns);
            return sonuc;
        },
        std::move(devam));
}

void KatalogServisi::yeniler(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere,
        [carino](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            auto sonuc = std::make_shared<platform::MemTable>();
            sonuc->copyFrom(proxy.YenilerVer(carino));
            kolonlariDenetle(*sonuc, u"yeni stok kalemi", StockItem::kColumns);
            return sonuc;
        },
        std::move(devam));
}

void KatalogServisi::kampanyalilar(QObject* pencere,
                                   std::function<void(Sonuc<Tablo>)> devam) const {
    const qint32 carino = giris_.CARINO();
    // The campaign list differs from the new items by also sending the customer kind read from the
    // login record.
    const qint32 tip = giris_.MusteriTipi();
    cagri_.calistir<Tablo>(
        pencere,
        [carino, tip](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            auto sonuc = std::make_shared<platform::MemTable>();
            sonuc->copyFrom(proxy.KampanyaliVer(carino, tip));
            kolonlariDenetle(*sonuc, u"kampanyalı stok kalemi", StockItem::kColumns);
            return sonuc;
        },
        std::move(devam));
}

}  // namespace kv::service
