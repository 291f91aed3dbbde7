// Fetching one desk report: the server's PDF, asked for in the background through the desk's
// service, is saved as rapor<N>.pdf in the documents folder (N the report number plus the
// account number; an older file of that name is deleted first) and opened with the desktop's
// viewer for PDF files, or, where no viewer starts, the user is told where the file is.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "service/MasaServisi.h"

class QObject;

namespace kv::desk {

using service::RaporIstegi;

// The report's file path for the request.
QString RaporDosyasi(const RaporIstegi& istek);

// The representative text of "Cari Toplu Alacak Vadeleri": the login record's ADI for user
// kind 1, "." (every customer the server lets the user see) otherwise.
QString TopluSaticiAdi(const remote::TSonucBilgisi& bilgim);

// Writes the document to `dosya` when it is not empty and holds exactly `boyut` bytes, as the
// server announced; otherwise writes nothing. The file appears whole or not at all. Returns the
// message for the user on failure, an empty text on success.
QString RaporKaydet(const QString& dosya, const QByteArray& belge, qint64 boyut);

// Deletes an older file of the report's name, then asks `masa` for the report in the
// background. With its answer, on the UI thread: the document checked and saved, the file
// opened with the desktop's handler (when none starts, a message names the file), then
// `bitti` with whether the file was saved; nothing of it when `pencere` is gone by then. A
// call that fails (the message keeps the server's words), an empty document or one whose
// length is not the size the server gave leaves no file and says so in one short message; the
// viewer is not started then. Returns false, after its message and without `bitti`, when the
// older file cannot be deleted (nothing is asked then).
bool RaporAl(QObject* pencere, const service::MasaServisi& masa, const RaporIstegi& istek,
             std::function<void(bool kaydedildi)> bitti);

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
