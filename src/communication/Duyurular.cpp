/*
 * The announcements tab: a QTableWidget whose one visible column shows each announcement's
 * picture, with its title and search term kept in two hidden columns. sTabSheetduyuruShow fetches
 * the list in the background over a cloned connection and collects it into state shared with the
 * continuation. The continuation fills the table only if no later show has started another load. A
 * double-click on a row emits aramayaGit with that row's search term.
 */
#include "communication/Duyurular.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/BaglantiKur.h"
#include "common/CagriKaliplari.h"
#include "communication/ResimMetni.h"
#include "platform/BackgroundCall.h"
#include "remote/TServerMethods1Client.h"

namespace kv::communication {

namespace {

constexpr int kResimGenisligi = 605;
constexpr int kSatirYuksekligi = 405;

// Draws the row's picture into the cell, scaled down to fit and centred; nothing without one.
class ResimCizici : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base colour is painted first, so a cell without a picture shows empty.
        p->fillRect(option.rect, option.palette.base());
        const QPixmap pm = index.data(Qt::DecorationRole).value<QPixmap>();
        if (pm.isNull())
            return;
        const QSize size = pm.size().scaled(option.rect.size() - QSize(4, 4), Qt::KeepAspectRatio);
        // A picture that fits the cell less 4 pixels is drawn at its own size, and a larger one is
        // scaled down keeping its proportions: 1200×800 in a 605×405 cell is drawn at 601×401.
        const QSize shown =
            pm.width() <= option.rect.width() - 4 && pm.height() <= option.rect.height() - 4
                ? pm.size()
                : size;
        QRect target(QPoint(0, 0), shown);
        target.moveCenter(option.rect.center());
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(target, pm);
    }
};

}  // namespace

Duyurular::Duyurular(Baglam baglam, QWidget* parent) : QWidget(parent), b_(baglam) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cxGridduyuru = new QTableWidget(0, 3, this);
    cxGridduyuru->setObjectName(QStringLiteral("cxGridduyuru"));
    cxGridduyuru->horizontalHeader()->hide();
    cxGridduyuru->verticalHeader()->hide();
    cxGridduyuru->setColumnHidden(Baslik, true);
    cxGridduyuru->setColumnHidden(Arama, true);
    cxGridduyuru->setColumnWidth(Duyuru, kResimGenisligi);
    cxGridduyuru->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridduyuru->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridduyuru->verticalHeader()->setDefaultSectionSize(kSatirYuksekligi);
    cxGridduyuru->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are 405 pixels tall, so scrolling goes by pixels, 20 at a step, instead of a whole row
    // at a time.
    cxGridduyuru->verticalScrollBar()->setSingleStep(20);
    cxGridduyuru->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridduyuru->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridduyuru->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridduyuru->setSortingEnabled(false);
    cxGridduyuru->setShowGrid(false);
    cxGridduyuru->setFocusPolicy(Qt::StrongFocus);
    cxGridduyuru->setItemDelegateForColumn(Duyuru, new ResimCizici(cxGridduyuru));
    // No focus rectangle and no selection colour over the pictures.
    cxGridduyuru->setStyleSheet(QStringLiteral(
        "QTableWidget { outline: 0; } QTableWidget::item:selected { background: transparent; }"));
    l->addWidget(cxGridduyuru);
    connect(cxGridduyuru, &QTableWidget::cellDoubleClicked, this,
            [this] { cxGridduyuruBandedDuyuruDblClick(); });
}

void Duyurular::satirlariKoy(const std::vector<Satir>& satirlar) {
    // Old items are dropped and the row count is set to the new list's size, which may be zero.
    cxGridduyuru->clearContents();
    cxGridduyuru->setRowCount(int(satirlar.size()));
    for (int r = 0; r < int(satirlar.size()); ++r) {
        const Satir& s = satirlar[std::size_t(r)];
        // Every row gets a picture item, filled or not, so the delegate always has a cell to
        // paint.
        auto* resim = new QTableWidgetItem;
        if (!s.resim.isEmpty()) {
            QPixmap pm;
            // The format is read from the bytes; bytes that are no picture leave the cell empty.
            if (pm.loadFromData(s.resim))
                resim->setData(Qt::DecorationRole, pm);
        }
        cxGridduyuru->setItem(r, Duyuru, resim);
        cxGridduyuru->setItem(r, Baslik, new QTableWidgetItem(s.baslik));
        cxGridduyuru->setItem(r, Arama, new QTableWidgetItem(s.arama));
    }
}

void Duyurular::sTabSheetduyuruShow() {
    struct Durum {
        std::vector<Satir> satirlar;
        bool baglanamadi = false;
        bool alindi = false;
    };
    // Shared by both lambdas: the background one writes it and the continuation reads it once the
    // call ends.
    auto d = std::make_shared<Durum>();
    common::BekleResmi(b_.bekleResmi, true);
    cxGridduyuru->setEnabled(false);
    cxGridduyuru->setUpdatesEnabled(false);
    // Each show numbers its load; the continuation of an older load does nothing, leaving the
    // table disabled until the latest load finishes.
    const int no = ++yuklemeSayisi_;
    std::shared_ptr<remote::ServerConnection> klon = b_.bagc->clone();
    platform::runInBackground(
        this,
        [d, klon] {
            // A failed connection is only flagged here; the message is shown in the continuation,
            // after the tab is usable again.
            if (!common::BaglantiKur(*klon, false)) {
                d->baglanamadi = true;
                return;
            }
            // Closes the connection on every exit from this scope, an exception included.
            struct Kapat {
                remote::ServerConnection& c;
                ~Kapat() { c.close(); }
            } kapat{*klon};
            remote::TServerMethods1Client proxy(klon.get());
            // Any other error goes on to the error report, after the continuation.
            if (const remote::TAcilisEkranlariki* liste = proxy.AcilisEkranlarVer2()) {
                for (const remote::TAcilisEkran& e : liste->Ekranlar())
                    d->satirlar.push_back({ResimCoz(e.Resim()), e.Baslik(), e.Arama()});
            }
            // Reached only when the call did not throw; otherwise alindi stays false and the table
            // keeps its old rows. A null list still counts here, which clears the table.
            d->alindi = true;
        },
        [this, d, no] {
            if (no != yuklemeSayisi_)
                return;  // a later show's load finishes the tab
            if (d->alindi)
                satirlariKoy(d->satirlar);
            cxGridduyuru->setUpdatesEnabled(true);
            cxGridduyuru->setEnabled(true);
            common::BekleResmi(b_.bekleResmi, false);
            emit yuklendi();
            if (d->baglanamadi)
                common::BaglantiMesaji();
        });
}

void Duyurular::cxGridduyuruBandedDuyuruDblClick() {
    const int r = cxGridduyuru->currentRow();
    if (r < 0)
        return;
    const QTableWidgetItem* item = cxGridduyuru->item(r, Arama);
    const QString terim = item ? item->text() : QString();
    // A blank search term emits nothing.
    if (!terim.trimmed().isEmpty())
        emit aramayaGit(terim);
}

}  // namespace kv::communication
