/*
 * Turns one row of a customer table into a Customer, and checks that a table carries every column
 * Customer reads. oku reads each field by its Kolon name through a SatirOkuyucu. denetle checks
 * the whole kColumns list at once, so it is run on a table before its rows are read.
 */
#include "service/MasaKayitlari.h"

namespace kv::service {

Customer Customer::oku(const platform::MemTable& t, int row) {
    const SatirOkuyucu r(t, row, u"cari");
    Customer c;
    // The account number is cast to int; a value of 0 reads as a row without an account, since
    // hesapli needs carino above 0.
    c.carino = int(r.tamsayi(Kolon::CariNo));
    c.cariKod = r.gorunen(Kolon::CariKod);
    c.cariAdi = r.gorunen(Kolon::CariAdi);
    c.saticisi = r.gorunen(Kolon::Saticisi);
    c.bakiye = money::Kurus::tlYaDaSifir(r.sayi(Kolon::TlBakiye));
    c.durum = r.gorunen(Kolon::Durum);
    c.yetkili = r.gorunen(Kolon::Yetkili);
    c.ozelKod = r.gorunen(Kolon::OzelKod);
    c.anaGrup = r.gorunen(Kolon::AnaGrup);
    c.altGrup = r.gorunen(Kolon::AltGrup);
    c.adres1 = r.gorunen(Kolon::Adres1);
    c.adres2 = r.gorunen(Kolon::Adres2);
    c.ilce = r.gorunen(Kolon::Ilce);
    c.il = r.gorunen(Kolon::Il);
    c.vergiDairesi = r.gorunen(Kolon::VergiDairesi);
    c.vergiNo = r.gorunen(Kolon::VergiNo);
    c.tel1 = r.gorunen(Kolon::Tel1);
    c.tel2 = r.gorunen(Kolon::Tel2);
    c.fax1 = r.gorunen(Kolon::Fax1);
    c.fax2 = r.gorunen(Kolon::Fax2);
    c.gsm = r.gorunen(Kolon::Gsm);
    c.email = r.gorunen(Kolon::Email);
    c.indirim = r.gorunen(Kolon::Indirim);
    c.vade = r.gorunen(Kolon::Vade);
    return c;
}

void Customer::denetle(const platform::MemTable& t) {
    kolonlariDenetle(t, u"cari", kColumns);
}

}  // namespace kv::service
