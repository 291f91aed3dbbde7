#include "account/EkstreGrafigi.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

// Built with its chart: a view made without one makes a default chart of its own, which
// setChart() would then leave to the caller to delete.
EkstreGrafigi::EkstreGrafigi(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("ekstregrafigi"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(170);
    QChart* grafik = chart();
    grafik->legend()->hide();
    grafik->setMargins(QMargins(4, 2, 4, 2));
    grafik->setBackgroundRoundness(0);
    seri_ = new QLineSeries(grafik);
    seri_->setName(QStringLiteral("Bakiye"));
    QPen kalem(QColor(0x1f, 0x5f, 0x9f));
    kalem.setWidth(2);
    seri_->setPen(kalem);
    grafik->addSeries(seri_);
    tarihEkseni_ = new QDateTimeAxis(grafik);
    tarihEkseni_->setFormat(QStringLiteral("dd.MM.yyyy"));
    tarihEkseni_->setTickCount(7);
    tarihEkseni_->setLabelsFont(platform::uiFont(10));
    bakiyeEkseni_ = new QValueAxis(grafik);
    bakiyeEkseni_->setLabelFormat(QStringLiteral("%.0f"));
    bakiyeEkseni_->setLabelsFont(platform::uiFont(10));
    bakiyeEkseni_->setTitleText(QStringLiteral("Bakiye (TL)"));
    bakiyeEkseni_->setTitleFont(platform::uiFont(10));
    grafik->addAxis(tarihEkseni_, Qt::AlignBottom);
    grafik->addAxis(bakiyeEkseni_, Qt::AlignLeft);
    seri_->attachAxis(tarihEkseni_);
    seri_->attachAxis(bakiyeEkseni_);
}

void EkstreGrafigi::Ciz(const platform::DataGrid& grid, const platform::MemTable& ekstre) {
    QList<QPointF> noktalar;
    const int tarih = ekstre.isActive() ? ekstre.columnIndex(u"TARIH") : -1;
    const int bakiye = ekstre.isActive() ? ekstre.columnIndex(u"BAKIYE") : -1;
    if (tarih >= 0 && bakiye >= 0) {
        grid.gridModel()->forEachRow([&](int r) {
            if (ekstre.isNull(r, tarih))
                return;
            const QDateTime gun = platform::dateTimeFromDays(ekstre.toDouble(r, tarih));
            noktalar.append(QPointF(double(gun.toMSecsSinceEpoch()), ekstre.toDouble(r, bakiye)));
        });
    }
    // Movements of one day in their order; days in time order whatever the grid's sorting.
    std::stable_sort(noktalar.begin(), noktalar.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    seri_->replace(noktalar);
    if (noktalar.isEmpty()) {
        tarihEkseni_->setRange(QDateTime::currentDateTime().addDays(-30),
                               QDateTime::currentDateTime());
        bakiyeEkseni_->setRange(-1, 1);
        return;
    }
    const auto [enAz, enCok] =
        std::minmax_element(noktalar.begin(), noktalar.end(),
                            [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    // The zero line is always in view, so owing and being owed read at a glance.
    double alt = std::min(0.0, enAz->y()), ust = std::max(0.0, enCok->y());
    const double pay = std::max(1.0, (ust - alt) * 0.08);
    bakiyeEkseni_->setRange(alt - (alt < 0 ? pay : 0), ust + pay);
    bakiyeEkseni_->applyNiceNumbers();
    QDateTime ilk = QDateTime::fromMSecsSinceEpoch(qint64(noktalar.first().x()));
    QDateTime son = QDateTime::fromMSecsSinceEpoch(qint64(noktalar.last().x()));
    if (ilk == son) {
        ilk = ilk.addDays(-1);
        son = son.addDays(1);
    }
    tarihEkseni_->setRange(ilk, son);
}

// A low chart has room for fewer balance labels: with too many, each is cut to "…".
void EkstreGrafigi::resizeEvent(QResizeEvent* e) {
    QChartView::resizeEvent(e);
    const int etiketler = height() < 150 ? 3 : 5;
    if (bakiyeEkseni_->tickCount() != etiketler) {
        bakiyeEkseni_->setTickCount(etiketler);
        bakiyeEkseni_->applyNiceNumbers();
    }
}

QList<QPointF> EkstreGrafigi::noktalar() const {
    return seri_->points();
}

}  // namespace kv::account
