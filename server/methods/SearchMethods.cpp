#include "methods/SearchMethods.h"

#include "methods/Dispatcher.h"
#include "methods/MobileRecords.h"
#include "methods/TableWriter.h"
#include "remote/baglantiu.h"
#include "remote/mobilstokunit.h"
#include "storage/StockSearch.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The account of a search's login record (checked by the dispatcher).
int searchAccount(Call& c) {
    const auto bilgi = c.record<remote::TSonucBilgisi>("bilgi");
    if (!bilgi)
        throw MethodError(QStringLiteral("Arama için giriş bilgisi gerekli"));
    return bilgi->CARINO();
}

QString searchText(Call& c, std::string_view name) {
    const QString text = c.text(name);
    if (const QString problem = searchTextProblem(text); !problem.isEmpty())
        throw RequestError(problem);
    return text;
}

void answerSearch(Call& c, const QString& text, int carino) {
    JsonTableSink table(c.result());
    c.storage().stockSearch(text, carino, table);
}

// The window of a mobile search: the items from position `neresi` (0 the first), at most
// `nekadar` of them.
struct Window {
    int first = 0;
    int count = 0;
};

// An int32 parameter that must lie from `least` to `most`.
qint32 bounded(Call& c, std::string_view name, qint32 least, qint32 most) {
    const qint32 v = c.integer(name);
    if (v < least || v > most) {
        throw RequestError(QStringLiteral("\"%1\" %2 ile %3 arasında olmalı, %4 geldi")
                               .arg(QString::fromUtf8(name.data(), qsizetype(name.size())))
                               .arg(least)
                               .arg(most)
                               .arg(v));
    }
    return v;
}

Window mobileWindow(Call& c) {
    return {bounded(c, "neresi", 0, kMaxSearchRows), bounded(c, "nekadar", 1, kMaxMobileItems)};
}

// The search's items of the window, read by the desktop search's own query.
std::vector<remote::TMobilStok> mobileSearch(Call& c, const QString& text, int carino, Window w) {
    CapturedTable found;
    c.storage().stockSearch(text, carino, found);
    std::vector<remote::TMobilStok> items;
    for (int r = w.first; r < found.rowCount() && r - w.first < w.count; ++r)
        items.push_back(mobileStockItem(found, r));
    return items;
}

void writeItems(Call& c, std::vector<remote::TMobilStok> items) {
    remote::TMobilStoklar list;
    list.items() = std::move(items);
    int id = 1;
    list.writeJson(c.result(), id);
}

}  // namespace

void registerSearchMethods(Dispatcher& d) {
    // The desktop search and its twins with a login record.
    for (const char* name : {"Kaveltrim", "StokAraTilso", "StokAraQuov"}) {
        d.add(name, [](Call& c) {
            const int carino = searchAccount(c);
            answerSearch(c, searchText(c, "kod"), carino);
        });
    }
    // The oldest search names the account by its number as text (checked by the dispatcher);
    // `satici` is not used: the session says who searches.
    d.add("StokAra", [](Call& c) {
        const QString text = searchText(c, "kod");
        answerSearch(c, text, c.text("carino").trimmed().toInt());
    });
    // The search for the session's own account.
    d.add("QuovdeAra", [](Call& c) { answerSearch(c, searchText(c, "s"), c.user().carino); });

    d.add("MobilStokara", [](Call& c) {
        const int carino = searchAccount(c);
        const QString text = searchText(c, "kod");
        writeItems(c, mobileSearch(c, text, carino, mobileWindow(c)));
    });

    // The same window handed over in steps: the step of `Adet` items from position `ilk` of
    // the window; `kalan` says whether items of the window follow it, `toplam` how many the
    // window holds.
    d.add("MobilStokaraAdimli", [](Call& c) {
        const int carino = searchAccount(c);
        const QString text = searchText(c, "kod");
        const std::vector<remote::TMobilStok> window =
            mobileSearch(c, text, carino, mobileWindow(c));
        const qint32 ilk = bounded(c, "ilk", 0, kMaxSearchRows);
        const qint32 adet = bounded(c, "Adet", 1, kMaxMobileItems);
        const int total = int(window.size());
        const int first = std::min(ilk, total);
        const int last = std::min(total, first + adet);
        c.setOut("kalan", last < total);
        c.setOut("toplam", qint64(total));
        writeItems(c, {window.begin() + first, window.begin() + last});
    });

    // The search that would call its caller back with each item: this server never calls
    // back, so it answers how many items the window holds.
    d.add("MobilStokaraGeri", [](Call& c) {
        const int carino = searchAccount(c);
        const QString text = searchText(c, "kod");
        c.result().Int(int(mobileSearch(c, text, carino, mobileWindow(c)).size()));
    });

    // One item by its number, priced for the record's account; none for an unknown item.
    d.add("MobilStokNoAra", [](Call& c) {
        const int carino = searchAccount(c);
        CapturedTable found;
        c.storage().stockItem(carino, c.integer("stokno"), found);
        if (found.rowCount() == 0) {
            c.result().Null();
            return;
        }
        int id = 1;
        mobileStockItem(found, 0).writeJson(c.result(), id);
    });

    d.add("DepartmanlariGetir", [](Call& c) {
        JsonTableSink table(c.result());
        c.storage().departments(table);
    });
}

}  // namespace kv::server
