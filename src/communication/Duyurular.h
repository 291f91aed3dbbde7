// The tab "Duyurular": the distributor's announcements, one picture per row, fetched again in
// the background every time the tab is shown. A double click follows the row's search term.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <vector>

#include "remote/ServerConnection.h"

class QLabel;
class QTableWidget;

namespace kv::communication {

class Duyurular : public QWidget {
    Q_OBJECT
  public:
    struct Baglam {
        QLabel* bekleResmi = nullptr;  // gifduyuru
        remote::ServerConnection* bagc = nullptr;
    };
    // The grid's columns: the picture (the only one shown), the title and the search term.
    enum Kolon { Duyuru = 0, Baslik = 1, Arama = 2 };
    struct Satir {
        QByteArray resim;  // the picture file's bytes; empty for none
        QString baslik;
        QString arama;
    };

    explicit Duyurular(Baglam baglam, QWidget* parent = nullptr);

    QTableWidget* cxGridduyuru;

    // The tab's show handler: fetches the announcements and replaces the rows.
    void sTabSheetduyuruShow();
    // Double click: the focused row's search term, when it is not blank.
    void cxGridduyuruBandedDuyuruDblClick();
    // Replaces every row (on the UI thread).
    void satirlariKoy(const std::vector<Satir>& satirlar);

  signals:
    void aramayaGit(const QString& terim);
    // A load has ended (shown or failed).
    void yuklendi();

  private:
    Baglam b_;
    int yuklemeSayisi_ = 0;
};

}  // namespace kv::communication
