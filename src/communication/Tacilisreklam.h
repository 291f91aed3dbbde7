// The opening adverts: a modal window after start-up that shows the published adverts one at
// a time (title, picture, counter), paged with its buttons or the arrow keys. A click on a
// picture that carries a search term closes it with Accepted; `arama` then holds the term.
#pragma once

#include <QDialog>
#include <memory>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace kv::communication {

class Tacilisreklam : public QDialog {
    Q_OBJECT
  public:
    explicit Tacilisreklam(QWidget* owner);
    ~Tacilisreklam() override;

    int adet = 0;
    int sirasi = 1;
    QString arama;
    std::shared_ptr<remote::ServerConnection> con;
    remote::TSonucBilgisi Bilgim;

    QLabel* Label1;           // the title
    QLabel* cxImage1;         // the picture
    QSlider* zoom;            // the picture's size in per cent of its fitted size
    QPushButton* Button1;     // previous
    QPushButton* Button2;     // next
    QLabel* gifstokara;       // wait image
    QLabel* Label2;           // "sirasi / adet"
    QPushButton* Button1xxx;  // "Kapat"

    // Clones the connection, copies the login record and starts loading advert 1.
    void Ac(QWidget* owner, const remote::TSonucBilgisi& bilgi,
            const remote::ServerConnection& ana);
    // Loads and shows advert i (counted from 1) in the background.
    void REsimGoster(int i);
    bool yukleniyor() const { return yukleniyor_; }

    void Button1Click();
    void Button2Click();
    void cxImage1Click();
    void Button1xxxClick();

  signals:
    // A load has ended (shown, failed or given up).
    void yuklendi();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void sayacYaz();
    void resmiYerlestir();

    QPixmap resim_;
    bool yukleniyor_ = false;
};

}  // namespace kv::communication
