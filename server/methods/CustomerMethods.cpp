#include "methods/CustomerMethods.h"

#include <array>

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "remote/baglantiu.h"
#include "storage/StockSearch.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The accounts the session's user may act for. The login record a desk call carries names the
// customer chosen last; it never widens or narrows what the desk lists.
CustomerScope scopeOf(const Call& c) {
    const SessionUser& u = c.user();
    return CustomerScope{u.carino, u.representative() ? u.saticiNo : 0};
}

// The desk's state lists by their code: 1 the accounts with basket lines, 2 to 7 those with
// an order in a status.
constexpr std::array<const char*, 6> kListedStatuses = {
    "Alındı", "Onaylandı", "Görüldü", "Parçalı Hazırlandı", "Hazırlandı", "Sevk Edildi"};

CustomerFilter stateFilter(const Call& c, qint32 n) {
    CustomerFilter f;
    f.scope = scopeOf(c);
    if (n == 1) {
        f.withBasket = true;
    } else if (n >= 2 && n < 2 + int(kListedStatuses.size())) {
        f.orderStatus = QString::fromUtf8(kListedStatuses[std::size_t(n - 2)]);
    } else {
        throw MethodError(
            QStringLiteral("Geçersiz cari listesi kodu: %1 (1 ile 7 arasında olmalı)").arg(n));
    }
    return f;
}

int countOf(const std::vector<std::pair<QString, int>>& counts, const char* durum) {
    const QString name = QString::fromUtf8(durum);
    for (const auto& [status, n] : counts)
        if (status == name)
            return n;
    return 0;
}

}  // namespace

void registerCustomerMethods(Dispatcher& d) {
    d.add("CariAra", [](Call& c) {
        CustomerFilter f;
        f.scope = scopeOf(c);
        f.search = c.text("aranan");
        if (const QString problem = searchTextProblem(f.search); !problem.isEmpty())
            throw RequestError(problem);
        JsonTableSink table(c.result());
        c.storage().customers(f, table);
    });

    d.add("CariSepetVer", [](Call& c) {
        const CustomerFilter f = stateFilter(c, c.integer("n"));
        JsonTableSink table(c.result());
        c.storage().customers(f, table);
    });

    d.add("SepetSayisi",
          [](Call& c) { c.result().Int(c.storage().customersWithBasket(scopeOf(c))); });

    // The desk asks with a newly created login record: the counters are the session user's.
    d.add("TusSonuclariVer", [](Call& c) {
        const auto counts = c.storage().orderStatusCounts(scopeOf(c));
        remote::TTusSonuclari t;
        t.setAlindi(countOf(counts, "Alındı"));
        t.setOnaylandi(countOf(counts, "Onaylandı"));
        t.setGoruldu(countOf(counts, "Görüldü"));
        t.setParcaliHazirlandi(countOf(counts, "Parçalı Hazırlandı"));
        t.setHazirlandi(countOf(counts, "Hazırlandı"));
        t.setSevkEdildi(countOf(counts, "Sevk Edildi"));
        int id = 1;
        t.writeJson(c.result(), id);
    });
}

}  // namespace kv::server
