/*
 * Backs the typed records with checked cell access. Every SatirOkuyucu read resolves its column by
 * name and throws KolonEksik, a RemoteError naming the record and the column, when the table lacks
 * it.
 */
#include "service/Kayitlar.h"

namespace kv::service {

KolonEksik::KolonEksik(QStringView kayit, QStringView kolon)
    : remote::RemoteError(QStringLiteral("Sunucunun cevabı okunamadı: %1 için %2 sütunu yok")
                              .arg(kayit.toString(), kolon.toString())) {}

int SatirOkuyucu::sutun(QStringView kolon) const {
    const int c = t_.columnIndex(kolon);
    if (c < 0)
        throw KolonEksik(kayit_, kolon);
    return c;
}

StockItem StockItem::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"stok kalemi");
    StockItem s;
    s.stokno = int(r.tamsayi(Kolon::StokNo));
    // Text fields use gorunen, the grid's display text, while numbers come raw through sayi and
    // tamsayi.
    s.barkod = r.gorunen(Kolon::Barkod);
    s.adi = r.gorunen(Kolon::Adi);
    s.finishKod = r.gorunen(Kolon::FinishKod);
    s.marka = r.gorunen(Kolon::Marka);
    s.model = r.gorunen(Kolon::Model);
    s.kdv = r.sayi(Kolon::Kdv);
    s.fiyat = r.sayi(Kolon::Fiyat);
    s.indirim = r.sayi(Kolon::Indirim);
    s.netFiyat = r.sayi(Kolon::NetFiyat);
    s.kdvDahil = r.sayi(Kolon::KdvDahil);
    s.listeFiyati = r.sayi(Kolon::ListeFiyati);
    s.kampanyaFiyati = r.sayi(Kolon::KampanyaFiyati);
    s.kampanyali = int(r.tamsayi(Kolon::Kampanyali));
    s.yeni = int(r.tamsayi(Kolon::Yeni));
    return s;
}

BasketLine BasketLine::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"sepet satırı");
    BasketLine b;
    b.sirano = int(r.tamsayi(Kolon::SiraNo));
    b.stokno = int(r.tamsayi(Kolon::StokNo));
    b.barkod = r.gorunen(Kolon::Barkod);
    b.stokAdi = r.gorunen(Kolon::StokAdi);
    b.miktar = r.sayi(Kolon::Miktar);
    b.birimFiyat = r.sayi(Kolon::BirimFiyat);
    b.indirim = r.sayi(Kolon::Indirim);
    b.netBirimFiyat = r.sayi(Kolon::NetBirimFiyat);
    b.kdv = r.sayi(Kolon::Kdv);
    // secili is true only when SEC holds exactly 1; any other value reads as false.
    b.secili = r.tamsayi(Kolon::Secili) == 1;
    return b;
}

int BasketLine::stokSatiri(const platform::MemTable& t, int stokno) {
    // An inactive table yields -1 before any column check, and an active one without STOKNO
    // throws. Otherwise the rows are scanned in order and the first match wins; for example, rows
    // with stokno 7, 9, 9 give 1 when looking for 9.
    if (!t.isActive())
        return -1;
    const int c = t.columnIndex(Kolon::StokNo);
    if (c < 0)
        throw KolonEksik(u"sepet satırı", Kolon::StokNo);
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.toInt(r, c) == stokno)
            return r;
    }
    return -1;
}

}  // namespace kv::service
