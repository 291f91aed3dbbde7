#include "methods/VariantMethods.h"

#include <QFile>

#include "methods/Dispatcher.h"
#include "methods/MobileRecords.h"
#include "methods/TableWriter.h"
#include "remote/mobilstokunit.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// A stock list read by its desktop query and answered in the mobile columns.
template <class Read>
void answerMobileList(Call& c, Read read) {
    CapturedTable rows;
    read(rows);
    std::vector<remote::TMobilStok> items;
    items.reserve(std::size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r)
        items.push_back(mobileStockItem(rows, r));
    JsonTableSink table(c.result());
    writeMobileStockTable(items, table);
}

// The first row's value of a column of a choice list, 0 when the list is empty.
int firstId(const CapturedTable& t, const char* column) {
    return t.rowCount() ? int(t.integer(0, t.column(column))) : 0;
}

}  // namespace

void registerVariantMethods(Dispatcher& d, const std::string& updateFile) {
    // The module's creation event on the interface: there is nothing to create per call.
    d.add("DSServerModuleCreate", [](Call&) {});

    // The mobile twins: the same items in the columns of the mobile stock item.
    d.add("YenilerVerMobile", [](Call& c) {
        answerMobileList(
            c, [&c](TableSink& rows) { c.storage().newItems(c.integer("carino"), rows); });
    });
    d.add("KampanyaliVermMobil", [](Call& c) {
        answerMobileList(
            c, [&c](TableSink& rows) { c.storage().campaignItems(c.integer("cario"), rows); });
    });

    // The basket of SepetVer as mobile basket lines.
    d.add("SepetMobilVer", [](Call& c) {
        CapturedTable rows;
        c.storage().basket(c.integer("carino"), rows);
        remote::TMobilSepetler list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list.items().push_back(mobileBasketLine(rows, r));
        int id = 1;
        list.writeJson(c.result(), id);
    });

    // The mobile order of the account `idnosu`: its selected basket lines become an order as
    // SiparisKaydet makes it, with the first delivery mode, cargo type and company the choice
    // lists offer and no note. The new order's number; 0 when no line is selected.
    d.add("MobilSiparisKaydet", [](Call& c) {
        const int carino = c.integer("idnosu");
        c.requireAccount(carino);
        Storage& s = c.storage();
        CapturedTable modes, types, companies;
        s.deliveryModes(modes);
        s.cargoTypes(types);
        OrderInput o;
        o.carino = carino;
        o.teslimId = firstId(modes, "ID");
        o.kargoTurId = firstId(types, "ID");
        s.cargoCompanies(o.kargoTurId, companies);
        o.kargoFirmaId = firstId(companies, "SIRANO");
        o.verenid = c.user().sirano;
        o.anahtar = QString::fromStdString(c.idempotencyKey());
        c.result().Int(int(s.placeOrder(o)));
    });

    // The program file of the update, as the web host serves it; size 0 and no stream when
    // the server has none.
    d.add("DosyaIndir", [updateFile](Call& c) {
        QFile f(QString::fromStdString(updateFile));
        if (updateFile.empty() || !f.open(QIODevice::ReadOnly)) {
            c.setOut("size", qint64(0));
            c.result().Null();
            return;
        }
        const QByteArray bytes = f.readAll();
        c.setOut("size", qint64(bytes.size()));
        c.resultStream(bytes);
    });

    // The published banner without its size (BannerResimVer's picture); no stream for none.
    d.add("GrelvintosakVer", [](Call& c) {
        const QByteArray gif = c.storage().bannerPicture();
        if (gif.isEmpty())
            c.result().Null();
        else
            c.resultStream(gif);
    });
}

}  // namespace kv::server
