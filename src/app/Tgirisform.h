// The login window: the workstation's account is fetched from the server and the typed name
// and password are checked against it here (the password against the hash the server
// sends); then the session is opened on the main connection's session, and the window is
// accepted.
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
    // The name and password as typed when the button was pressed.
    struct Giris {
        QString ad;
        QString sifre;
    };
    // What the workstation's lookup brought back.
    struct Sorgu {
        bool alindi = false;   // the login record came
        bool eslesti = false;  // the name and password are the record's
        QString ret;           // the server's refusal, when it refused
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
};

// Whether the typed password is the account's: checked against the stored hash when the
// server sends one (an Argon2id hash string), compared as text otherwise.
bool GirisSifresiDogru(const QString& kayitli, const QString& yazilan);

}  // namespace kv::app
