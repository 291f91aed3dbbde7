// The login window: the server is asked whether it knows the workstation and which client
// version it expects; then the typed name and password open the session on the main
// connection's session (the server checks them), the whole login record is fetched in it,
// and the window is accepted.
#pragma once

#include <QDialog>

#include "common/MesajKutusu.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::app {

class Tgirisform : public QDialog {
    Q_OBJECT
  public:
    Tgirisform(remote::ServerConnection* bagim, remote::TSonucBilgisi* Bilgim,
               QWidget* parent = nullptr);

    QString idsi;
    remote::ServerConnection* bagim;
    remote::TSonucBilgisi* Bilgim;

    QLabel* Image1;
    QCheckBox* benihatirla;
    QLabel* Label1;
    QLineEdit* adi;
    QLabel* Label2;
    QLineEdit* sifre;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* RxGIFAnimator1;
    QLabel* RxLabel1;

    void Button1Click();
    void Button2Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The name and password as typed when the button was pressed, or the remembered key in
    // place of the password, and whether the sign-in is to be remembered.
    struct Giris {
        QString ad;
        QString sifre;
        QString cihaz;
        bool hatirla = false;
    };
    // What the workstation's lookup brought back.
    struct Sorgu {
        bool alindi = false;  // the answer came
        QString ret;          // the server's refusal, when it refused
    };
    void FormCreate();
    void Devamet(const QString& adres, const Giris& giris);
    void girisBitti(const Sorgu& sorgu, const Giris& giris);
    void oturumAc(const Giris& giris);
    // Gives the form back after a failed attempt: with the server's refusal when there is
    // one, with the connection message otherwise.
    void girisiBirak(const QString& ret);
    // Shows the message and gives the form back for another attempt.
    void formaDon(const QString& mesaj, common::MesajTuru tur);
    void bekleGoster(bool goster);
    // The password field holds a placeholder for the remembered key; any typing there, or a
    // change of the name, drops it.
    void hatirlananiBirak();

    // The key of the remembered sign-in while its placeholder stands in the password field.
    QString hatirlananCihaz_;
};

}  // namespace kv::app
