// Fetching one desk report: the server's PDF is saved as rapor<N>.pdf in the documents folder
// (N the report number plus the account number; an older file of that name is deleted first)
// and opened with the desktop's viewer for PDF files, or, where no viewer starts, the user is
// told where the file is.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

namespace kv::desk {

struct RaporIstegi {
    int raporno = 0;
    int carino = 0;
    QString saticiadi;
    QDate tarih1;
    QDate tarih2;
};

// The report's file path for the request.
QString RaporDosyasi(const RaporIstegi& istek);

// The representative text of "Cari Toplu Alacak Vadeleri": the login record's ADI for user
// kind 1, "." (every customer the server lets the user see) otherwise.
QString TopluSaticiAdi(const remote::TSonucBilgisi& bilgim);

// Writes the document to `dosya` when it is not empty and holds exactly `boyut` bytes, as the
// server announced; otherwise writes nothing. The file appears whole or not at all. Returns the
// message for the user on failure, an empty text on success.
QString RaporKaydet(const QString& dosya, const QByteArray& belge, qint64 boyut);

// Fetches, checks and saves the report on `bag` (opened and closed around the call), then
// opens the file with the desktop's handler; when none starts, a message names the file.
// Returns whether the file was saved. A call that fails, an empty document or one whose length
// is not the size the server gave leaves no file and says so in one short message; the viewer
// is not started then.
bool RaporAl(remote::ServerConnection& bag, const remote::TSonucBilgisi& bilgim,
             const RaporIstegi& istek);

// The message for a report saved where no viewer could be started.
QString GoruntuleyiciYokMesaji(const QString& dosya);

// Opens a saved report with the desktop's viewer for PDF files; false when none is there or
// it cannot be started.
bool PdfGoruntuleyicideAc(const QString& dosya);

// For tests: the handler that opens a saved report in place of the desktop's (none: the
// desktop's, PdfGoruntuleyicideAc); it answers whether a viewer started. Returns the previous
// one.
using RaporAcici = std::function<bool(const QString& dosya)>;
RaporAcici setRaporAcici(RaporAcici acici);

}  // namespace kv::desk
