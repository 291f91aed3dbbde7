// The account statement's figures, without windows: the running balance of the movements
// with its debit/credit letter, the footer's difference and letter, and which document a
// movement type opens.
#pragma once

#include <QString>

#include "money/Kurus.h"
#include "platform/MemTable.h"

namespace kv::account {

// What a movement's document is shown in: nothing, the collection window or the invoice
// window. "Tahsilat" and "Tediye" (exactly) are collections or payments; any other type that
// holds "Fatura" (case-sensitive) is an invoice.
enum class HareketTurleri { Yok = 0, Tahsilat = 1, Fatura = 2 };
HareketTurleri HareketTuru(const QString& turAdi);

// The letter of a balance: "B" when the account owes (above 0), "A" when it is owed (below
// 0), a blank when it is even. A balance from the wire is taken to the kuruş first.
QString BakiyeHarfi(money::Kurus bakiye);
QString BakiyeHarfi(double bakiye);

// The statement as the tab shows it: every column and row of `kaynak` in its order, with
// BAKIYE the running balance (each row's BORC − ALACAK, taken to the kuruş, added up) and D
// its letter. BAKIYE and D are added when the table lacks them. `hedef` is replaced. A table
// without BORC or ALACAK throws service::KolonEksik.
void EkstreHesapla(const platform::MemTable& kaynak, platform::MemTable& hedef);

// The footer: the debit total less the credit total, each taken to the kuruş, and its
// letter.
struct EkstreDipToplami {
    double fark = 0.0;
    QString harf;
};
EkstreDipToplami EkstreDipHesapla(double borcToplami, double alacakToplami);

}  // namespace kv::account
