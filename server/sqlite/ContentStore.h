// What the distributor publishes for the main window: the announcements and opening adverts
// (a JPEG picture, a title, a search term, an order) in the database, and the documents
// offered for download as files in a folder beside the database, listed in a table.
//
// Publishing checks everything first and changes nothing when it refuses (StorageError,
// Refused, with the reason in Turkish). A document's file is written before its row is
// committed and deleted again when the commit fails; a withdrawn document's file is deleted
// after its row, so a listed document always has its file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

// Schema step 10: the announcements and adverts, and the documents.
inline constexpr const char kContentSchema[] = R"sql(
CREATE TABLE acilis_ekranlari (
  sirano INTEGER PRIMARY KEY AUTOINCREMENT,
  tur TEXT NOT NULL CHECK (tur IN ('duyuru', 'reklam')),
  sira INTEGER NOT NULL,
  baslik TEXT NOT NULL,
  arama TEXT NOT NULL DEFAULT '',
  resim BLOB NOT NULL,
  zaman TEXT NOT NULL
);
CREATE INDEX acilis_ekranlari_sira ON acilis_ekranlari(tur, sira);
CREATE TABLE belgeler (
  sirano INTEGER PRIMARY KEY AUTOINCREMENT,
  aciklama TEXT NOT NULL,
  dosya_adi TEXT NOT NULL,
  saklanan TEXT NOT NULL,
  boyut INTEGER NOT NULL,
  zaman TEXT NOT NULL
);
)sql";

inline constexpr qint64 kMaxScreenPictureBytes = 1024 * 1024;
inline constexpr int kMaxScreenPictureSide = 4000;  // pixels, either way
inline constexpr int kMaxScreenTitle = 200;
inline constexpr qint64 kMaxDocumentBytes = 20 * 1024 * 1024;
inline constexpr int kMaxDocumentName = 120;
inline constexpr int kMaxDocumentDescription = 200;

// Why a picture cannot be published as a screen's (not a whole, readable JPEG, too large);
// empty when it can.
QString screenPictureProblem(const QByteArray& jpeg);
// Why a text cannot be a document's file name: empty, too long, a folder in it ("/", "\",
// ".."), characters or names a Windows desktop does not take; empty when it can.
QString documentNameProblem(const QString& name);

// The folder of a database's documents: "<database file>.belgeler".
QString documentFolder(const std::string& databasePath);

std::vector<OpeningScreen> readOpeningScreens(Database& db, ScreenKind kind, bool withPictures);
std::optional<OpeningScreen> readOpeningScreenAt(Database& db, ScreenKind kind, int index);
int publishScreen(Database& db, ScreenKind kind, const OpeningScreen& screen, int position,
                  const QDateTime& zaman);
void withdrawScreen(Database& db, ScreenKind kind, int sirano);

std::vector<PublishedDocument> readDocuments(Database& db);
// A document and its file's bytes (none when the file is gone); nullopt when there is no
// such document. A file that is there but cannot be read is a storage fault.
std::optional<DocumentFile> readDocument(Database& db, const QString& folder, int sirano);
int publishDocument(Database& db, const QString& folder, const PublishedDocument& info,
                    const QByteArray& bytes, const QDateTime& zaman);
bool withdrawDocument(Database& db, const QString& folder, int sirano);

}  // namespace kv::server
