/*
 * Computes the statement figures in kuruş. Amounts arrive from the table as lira doubles, are
 * converted with Kurus::tlYaDaSifir before any addition or subtraction, and go back to lira with
 * lira() only when written out. EkstreHesapla rebuilds the target table column by column and row
 * by row, writing the running balance and its letter as it goes. BakiyeHarfi serves both the rows
 * and EkstreDipHesapla, so the row letters and the footer letter follow one sign rule.
 */
#include "account/EkstreHesabi.h"

#include "money/Kurus.h"
#include "service/HesapKayitlari.h"

namespace kv::account {

using platform::FieldType;
using platform::MemTable;

// An empty type name matches neither test and gives Yok.
HareketTurleri HareketTuru(const QString& turAdi) {
    if (turAdi == QStringLiteral("Tediye") || turAdi == QStringLiteral("Tahsilat"))
        return HareketTurleri::Tahsilat;
    if (turAdi.contains(QStringLiteral("Fatura"), Qt::CaseSensitive))
        return HareketTurleri::Fatura;
    return HareketTurleri::Yok;
}

QString BakiyeHarfi(money::Kurus bakiye) {
    if (bakiye > money::Kurus())
        return QStringLiteral("B");
    if (bakiye < money::Kurus())
        return QStringLiteral("A");
    return QStringLiteral(" ");
}

// Converts first, so a double balance and a kuruş balance of the same amount get the same letter.
QString BakiyeHarfi(double bakiye) {
    return BakiyeHarfi(money::Kurus::tlYaDaSifir(bakiye));
}

namespace {

// Appends one cell at the same column index to the row being built in `to`, choosing the append by
// the source column's type. A null stays null. The target column must be of a matching kind, which
// holds because EkstreHesapla copies the source types.
void copyCell(const MemTable& from, int row, int col, MemTable& to) {
    if (from.isNull(row, col)) {
        to.appendNull(col);
        return;
    }
    switch (from.columnType(col)) {
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::Bool:
            to.appendInt(col, from.toInt(row, col));
            break;
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::DateTime:
            to.appendReal(col, from.toDouble(row, col));
            break;
        case FieldType::Text:
        case FieldType::Blob: {
            const std::string_view b = from.bytes(row, col);
            to.appendBytes(col, b.data(), b.size());
            break;
        }
    }
}

}  // namespace

void EkstreHesapla(const MemTable& kaynak, MemTable& hedef) {
    // BAKIYE and D keep their place when the table has them, with the types written here.
    int bakiyeCol = kaynak.columnIndex(u"BAKIYE");
    int harfCol = kaynak.columnIndex(u"D");
    hedef.beginBuild();
    for (int c = 0; c < kaynak.columnCount(); ++c) {
        const FieldType t = c == bakiyeCol ? FieldType::Double
                            : c == harfCol ? FieldType::Text
                                           : kaynak.columnType(c);
        hedef.addColumn(kaynak.columnName(c), t);
    }
    // Missing columns go after all source columns. For a source of N columns without either one,
    // BAKIYE gets index N and D gets N+1.
    if (bakiyeCol < 0) {
        bakiyeCol = hedef.columnCount();
        hedef.addColumn(QStringLiteral("BAKIYE"), FieldType::Double);
    }
    if (harfCol < 0) {
        harfCol = hedef.columnCount();
        hedef.addColumn(QStringLiteral("D"), FieldType::Text);
    }
    hedef.endColumns();
    // Display formats come only from source columns, and never for BAKIYE or D, even when the
    // source has them.
    for (int c = 0; c < kaynak.columnCount(); ++c) {
        if (c != bakiyeCol && c != harfCol)
            hedef.setDisplayFormat(c, kaynak.displayFormat(c));
    }

    using K = service::StatementRow::Kolon;
    // The balance carries across rows in table order. For example, rows with BORC/ALACAK of 100/0
    // and then 0/30 get BAKIYE 100 (B) and then 70 (B).
    money::Kurus bakiye;
    for (int r = 0; r < kaynak.rowCount(); ++r) {
        const service::SatirOkuyucu satir(kaynak, r, u"ekstre hareketi");
        bakiye += money::Kurus::tlYaDaSifir(satir.sayi(K::Borc)) -
                  money::Kurus::tlYaDaSifir(satir.sayi(K::Alacak));
        // Cells are appended in column index order, and endRow closes the row.
        for (int c = 0; c < hedef.columnCount(); ++c) {
            if (c == bakiyeCol) {
                hedef.appendReal(c, bakiye.lira());
            } else if (c == harfCol) {
                const QByteArray harf = BakiyeHarfi(bakiye).toUtf8();
                hedef.appendBytes(c, harf.constData(), std::size_t(harf.size()));
            } else {
                copyCell(kaynak, r, c, hedef);
            }
        }
        hedef.endRow();
    }
    hedef.endBuild();
}

EkstreDipToplami EkstreDipHesapla(double borcToplami, double alacakToplami) {
    const money::Kurus fark =
        money::Kurus::tlYaDaSifir(borcToplami) - money::Kurus::tlYaDaSifir(alacakToplami);
    return {fark.lira(), BakiyeHarfi(fark)};
}

}  // namespace kv::account
