/*
 * Turns rows of a server table into the typed account records. Each reader wraps the row in a
 * SatirOkuyucu and pulls columns by the names in its record's Kolon: displayed fields with
 * gorunen, other text with yazi, and numbers with sayi or tamsayi. All amounts pass through
 * tutarOku into Kurus. OrderLine can also sum its lines, and OpenBalance reuses the OrderLine
 * reader on the same row.
 */
#include "service/HesapKayitlari.h"

namespace kv::service {

namespace {

// This is the single place where an amount column becomes Kurus, so every record converts amounts
// the same way.
money::Kurus tutarOku(const SatirOkuyucu& r, QStringView kolon) {
    return money::Kurus::tlYaDaSifir(r.sayi(kolon));
}

}  // namespace

Order Order::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"sipariş");
    Order o;
    o.idno = int(r.tamsayi(Kolon::IdNo));
    o.tarih = r.gorunen(Kolon::Tarih);
    o.durum = r.yazi(Kolon::Durum);
    o.vergi = tutarOku(r, Kolon::Vergi);
    o.netTutar = tutarOku(r, Kolon::NetTutar);
    o.tutar = tutarOku(r, Kolon::Tutar);
    o.vereninNotu = r.yazi(Kolon::VereninNotu);
    o.alaninNotu = r.yazi(Kolon::AlaninNotu);
    o.saticiNotu = r.yazi(Kolon::SaticiNotu);
    return o;
}

OrderLine OrderLine::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"sipariş satırı");
    OrderLine s;
    s.idno = int(r.tamsayi(Kolon::IdNo));
    s.sirano = int(r.tamsayi(Kolon::SiraNo));
    s.stokno = int(r.tamsayi(Kolon::StokNo));
    s.barkod = r.gorunen(Kolon::Barkod);
    s.stokAdi = r.gorunen(Kolon::StokAdi);
    s.aciklama = r.gorunen(Kolon::Aciklama);
    s.finishKod = r.gorunen(Kolon::FinishKod);
    s.marka = r.gorunen(Kolon::Marka);
    s.model = r.gorunen(Kolon::Model);
    s.miktar = r.sayi(Kolon::Miktar);
    s.teslimEdilen = r.sayi(Kolon::TeslimEdilen);
    s.kalan = r.sayi(Kolon::Kalan);
    s.birimFiyat = tutarOku(r, Kolon::BirimFiyat);
    s.indirim = r.sayi(Kolon::Indirim);
    s.kdv = r.sayi(Kolon::Kdv);
    s.tutar = tutarOku(r, Kolon::Tutar);
    s.indirimTutar = tutarOku(r, Kolon::IndirimTutar);
    s.vergiTutari = tutarOku(r, Kolon::VergiTutari);
    s.netTutar = tutarOku(r, Kolon::NetTutar);
    return s;
}

// An inactive table gives an empty vector; otherwise there is one record per row, in row order.
std::vector<OrderLine> OrderLine::hepsi(const platform::MemTable& t) {
    std::vector<OrderLine> v;
    if (!t.isActive())
        return v;
    v.reserve(std::size_t(t.rowCount()));
    for (int r = 0; r < t.rowCount(); ++r)
        v.push_back(oku(t, r));
    return v;
}

money::Toplamlar OrderLine::topla(const std::vector<OrderLine>& satirlar, Toplam neyi) {
    std::vector<money::ToplamSatiri> t;
    t.reserve(satirlar.size());
    for (const OrderLine& s : satirlar) {
        // Satirlar adds each line's own amounts as the server sent them. AcikMiktarlar prices only
        // the remaining quantity, using the line's unit price, discount and VAT percentages
        // through SatirHesapla. A line with MIKTAR 10, 7 delivered and KALAN 3 adds its TUTAR in
        // the first case and the price of 3 units in the second.
        if (neyi == Toplam::Satirlar) {
            t.push_back({s.tutar, s.indirimTutar, s.vergiTutari});
        } else {
            const money::SatirTutarlari h =
                money::SatirHesapla(money::Miktar::adet(s.kalan), s.birimFiyat,
                                    money::Oran::yuzde(s.indirim), money::Oran::yuzde(s.kdv));
            t.push_back({h.tutar, h.indirimTutar, h.vergiTutari});
        }
    }
    return money::Topla(t);
}

OpenBalance OpenBalance::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"sipariş bakiyesi");
    OpenBalance b;
    // The same row is read twice: first as a full order line, then for the two columns that only
    // an open balance has.
    b.satir = OrderLine::oku(t, row);
    b.stokharNo = int(r.tamsayi(Kolon::StokHarNo));
    b.eldeki = r.sayi(Kolon::Eldeki);
    return b;
}

void OpenBalance::denetle(const platform::MemTable& t) {
    // Both lists are checked because oku reads the 19 order-line columns as well as its own two.
    kolonlariDenetle(t, u"sipariş bakiyesi", OrderLine::kColumns);
    kolonlariDenetle(t, u"sipariş bakiyesi", kKendi);
}

void OrderFooter::saticiNotunuAyikla(int musteriTipi) {
    // Kinds 0, 3 and 4 lose the note; every other value, such as 1, 2 or 7, keeps it.
    if (musteriTipi == 0 || musteriTipi == 3 || musteriTipi == 4)
        saticiNotu.clear();
}

StatementRow StatementRow::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"ekstre hareketi");
    StatementRow s;
    s.tarih = r.gorunen(Kolon::Tarih);
    s.turAdi = r.yazi(Kolon::TurAdi);
    s.evrak = r.yazi(Kolon::Evrak);
    s.borc = tutarOku(r, Kolon::Borc);
    s.alacak = tutarOku(r, Kolon::Alacak);
    s.idno = int(r.tamsayi(Kolon::IdNo));
    s.aciklama = r.yazi(Kolon::Aciklama);
    return s;
}

InvoiceLine InvoiceLine::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"fatura satırı");
    InvoiceLine f;
    // Every head field is kept in its displayed form; only the quantity and the three amounts are
    // numeric.
    f.tarih = r.gorunen(Kolon::Tarih);
    f.evrakCinsi = r.gorunen(Kolon::EvrakCinsi);
    f.saticiAdi = r.gorunen(Kolon::SaticiAdi);
    f.evrakNo = r.gorunen(Kolon::EvrakNo);
    f.vade = r.gorunen(Kolon::Vade);
    f.barkod = r.gorunen(Kolon::Barkod);
    f.stokAdi = r.gorunen(Kolon::StokAdi);
    f.miktar = r.sayi(Kolon::Miktar);
    f.birimFiyat = tutarOku(r, Kolon::BirimFiyat);
    f.netTutar = tutarOku(r, Kolon::NetTutar);
    f.vergi = tutarOku(r, Kolon::Vergi);
    return f;
}

// Reads one row of totals; all five fields are amounts.
InvoiceTotals InvoiceTotals::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"fatura toplamı");
    InvoiceTotals f;
    f.toplam = tutarOku(r, Kolon::Toplam);
    f.toplamIndirim = tutarOku(r, Kolon::ToplamIndirim);
    f.matrah = tutarOku(r, Kolon::Matrah);
    f.kdvTutar = tutarOku(r, Kolon::KdvTutar);
    f.kdvDahil = tutarOku(r, Kolon::KdvDahil);
    return f;
}

CollectionRow CollectionRow::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"tahsilat satırı");
    CollectionRow c;
    c.tarih = r.gorunen(Kolon::Tarih);
    c.turu = r.yazi(Kolon::Turu);
    c.cins = r.yazi(Kolon::Cins);
    c.evrakNo = r.yazi(Kolon::EvrakNo);
    c.vade = r.gorunen(Kolon::Vade);
    c.tutar = tutarOku(r, Kolon::Tutar);
    c.aciklama = r.yazi(Kolon::Aciklama);
    return c;
}

}  // namespace kv::service
