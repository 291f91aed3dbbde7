/*
 * Runs the administration commands that publish and withdraw opening-screen pictures
 * (announcements and adverts) and documents, and lists all three. Each screen kind is one row of
 * kScreenCommands, so runContentCommand walks that table for add and remove before it handles the
 * document commands. isContentCommand must accept exactly the names runContentCommand handles. A
 * wrongly shaped call returns 2 so the caller shows the usage. Content problems go through refuse,
 * and files are read under a byte cap before anything is stored.
 */
#include "admin/ContentCommands.h"

#include "storage/Refusal.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <iostream>

#include "sqlite/ContentStore.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// A file's bytes, at most `max` of them.
QByteArray readFile(const std::string& path, qint64 max, const char* what) {
    QFile f(text(path));
    if (!f.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(text(path), f.errorString()));
    // The size is checked before any reading, so a file over the limit is refused without reading
    // it.
    if (f.size() > max) {
        refuse(QStringLiteral("%1 en çok %2 bayt olabilir, %3 dosyası %4 bayt")
                   .arg(QString::fromUtf8(what))
                   .arg(max)
                   .arg(text(path))
                   .arg(f.size()));
    }
    QByteArray bytes = f.read(max + 1);
    if (f.error() != QFileDevice::NoError)
        refuse(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(text(path), f.errorString()));
    return bytes;
}

// A whole number from 1 up; false for anything else.
bool number(const std::string& s, int& out) {
    bool ok = false;
    const long long v = text(s).toLongLong(&ok);
    // toLongLong accepts a leading '+', which is refused here. So are 0, negatives and values
    // above INT_MAX. For example, "7" gives 7, while "+7", "0" and "3000000000" give false.
    if (!ok || v < 1 || v > INT_MAX || s.empty() || s[0] == '+')
        return false;
    out = int(v);
    return true;
}

struct ScreenCommand {
    const char* add;
    const char* remove;
    ScreenKind kind;
    const char* name;  // as a sentence starts with it
};
// A new screen kind needs only a row here; both isContentCommand and runContentCommand pick it up
// from this table.
const ScreenCommand kScreenCommands[] = {
    {"add-announcement", "remove-announcement", ScreenKind::Announcement, "Duyuru"},
    {"add-advert", "remove-advert", ScreenKind::Advert, "Açılış reklamı"},
};

void listScreens(Storage& storage, ScreenKind kind, const char* tur, std::ostream& out) {
    // sira is the 1-based place in this listing. It is printed next to the stored number
    // '#sirano', and the remove commands take that stored number.
    int sira = 0;
    for (const OpeningScreen& s : storage.openingScreens(kind, true)) {
        out << tur << '\t' << ++sira << '\t' << '#' << s.sirano << '\t' << s.baslik.toStdString()
            << '\t' << s.arama.toStdString() << '\t' << s.resim.size() << " bayt\n";
    }
}

}  // namespace

bool isContentCommand(const std::string& command) {
    for (const ScreenCommand& sc : kScreenCommands) {
        if (command == sc.add || command == sc.remove)
            return true;
    }
    return command == "add-document" || command == "remove-document" || command == "list-content";
}

int runContentCommand(Storage& storage, const std::string& command,
                      const std::map<std::string, std::string>& options,
                      const std::vector<std::string>& positional, std::ostream& out) {
    const auto option = [&](const char* name) {
        const auto it = options.find(name);
        return it == options.end() ? QString() : text(it->second);
    };
    for (const ScreenCommand& sc : kScreenCommands) {
        if (command == sc.add) {
            int position = 0;
            // --position is optional. When it is absent, position stays 0 and is passed to
            // publishScreen unchanged.
            if (positional.size() != 1 || !options.count("--title") ||
                (options.count("--position") && !number(options.at("--position"), position))) {
                return 2;
            }
            OpeningScreen screen;
            screen.baslik = option("--title");
            screen.arama = option("--search");
            // The picture is read only after the options have passed, so a usage error reads no
            // file.
            screen.resim = readFile(positional[0], kMaxScreenPictureBytes, "Resim");
            const int sirano =
                storage.publishScreen(sc.kind, screen, position, QDateTime::currentDateTime());
            out << sc.name << ' ' << sirano << " yayında\n";
            return 0;
        }
        if (command == sc.remove) {
            int sirano = 0;
            if (positional.size() != 1 || !number(positional[0], sirano))
                return 2;
            storage.withdrawScreen(sc.kind, sirano);
            out << sc.name << ' ' << sirano << " yayından kaldırıldı\n";
            return 0;
        }
    }
    if (command == "add-document") {
        if (positional.size() != 1 || !options.count("--description"))
            return 2;
        PublishedDocument doc;
        doc.aciklama = option("--description");
        // Without --name, the stored name is the last component of the given path, e.g.
        // "docs/list.pdf" becomes "list.pdf".
        doc.dosyaAdi =
            options.count("--name") ? option("--name") : QFileInfo(text(positional[0])).fileName();
        // The name is checked before the file is read: a wrong call costs no reading.
        if (const QString problem = documentNameProblem(doc.dosyaAdi); !problem.isEmpty())
            refuse(problem);
        const QByteArray bytes = readFile(positional[0], kMaxDocumentBytes, "Belge");
        const int sirano = storage.publishDocument(doc, bytes, QDateTime::currentDateTime());
        out << "Belge " << sirano << " yayında\n";
        return 0;
    }
    if (command == "remove-document") {
        int sirano = 0;
        if (positional.size() != 1 || !number(positional[0], sirano))
            return 2;
        // The row is withdrawn even when its file could not be deleted. That case only prints a
        // warning to standard error and still returns 0.
        const bool fileGone = storage.withdrawDocument(sirano);
        out << "Belge " << sirano << " yayından kaldırıldı\n";
        if (!fileGone)
            std::cerr << "Uyarı: " << sirano << " numaralı belgenin dosyası silinemedi\n";
        return 0;
    }
    if (command == "list-content") {
        if (!positional.empty())
            return 2;
        // Announcements, then adverts, then documents, each numbered from 1 on its own.
        listScreens(storage, ScreenKind::Announcement, "duyuru", out);
        listScreens(storage, ScreenKind::Advert, "reklam", out);
        int sira = 0;
        for (const PublishedDocument& d : storage.documents()) {
            out << "belge\t" << ++sira << '\t' << '#' << d.sirano << '\t'
                << d.dosyaAdi.toStdString() << '\t' << d.aciklama.toStdString() << '\t' << d.boyut
                << " bayt\n";
        }
        return 0;
    }
    // An unknown command also yields 2, so the caller shows the usage.
    return 2;
}

}  // namespace kv::server
