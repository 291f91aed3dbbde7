// What the windows cost on the wire and on the UI thread, through the real main window against
// the real server on loopback:
//  (a) a basket add from the stock list: from "Sepete Ekle" on a searched row to the basket
//      grid repainted with the new line; the remote calls made, the TCP connections opened
//      and the time (from "Sipariş ekle" in the stock item window);
//  (b) with the server stopped: the largest gap between two ticks of a 10 ms timer on the UI
//      thread while a search, a click on the basket tab, an order send and a click on a
//      cargo type are attempted (the message boxes that follow are closed as soon as they show and
//      counted).
// A relay of its own threads between the window and the server counts the connections and
// the calls, whatever thread of the client makes them.
//
//   seam_bench [--rounds N]   (default 10 basket adds)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/SepetIslemleri.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/BackgroundCall.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/RadioGroup.h"
#include "remote/ServerConnection.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A TCP relay on threads of its own: counts the connections it accepts and the remote calls
// (request lines) that pass through it towards the server.
class CountingRelay {
  public:
    explicit CountingRelay(int serverPort) : serverPort_(serverPort) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 64);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        std::thread([this] { acceptLoop(); }).detach();
    }
    int port() const { return port_; }
    int connections() const { return connections_; }
    int calls() const {
        std::lock_guard lock(m_);
        int n = 0;
        for (const auto& [name, count] : calls_)
            n += count;
        return n;
    }
    std::string callNames() const {
        std::lock_guard lock(m_);
        std::string s;
        for (const auto& [name, count] : calls_)
            s += (s.empty() ? "" : ", ") + name + " x" + std::to_string(count);
        return s;
    }
    void reset() {
        std::lock_guard lock(m_);
        calls_.clear();
        connections_ = 0;
    }

  private:
    void acceptLoop() {
        for (;;) {
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                return;
            ++connections_;
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(serverPort_));
            if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(c);  // the server is stopped: the client sees a closed connection
                ::close(s);
                continue;
            }
            std::thread([this, c, s] { pump(c, s, true); }).detach();
            std::thread([this, c, s] { pump(s, c, false); }).detach();
        }
    }
    void pump(int from, int to, bool requests) {
        char buf[65536];
        std::string tail;
        for (;;) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0)
                break;
            if (requests) {
                tail.append(buf, std::size_t(n));
                static const std::string kCall = "POST /datasnap/call/TServerMethods1.";
                std::size_t at = 0;
                std::size_t last = 0;
                while ((at = tail.find(kCall, at)) != std::string::npos) {
                    const std::size_t name = at + kCall.size();
                    const std::size_t end = tail.find(' ', name);
                    if (end == std::string::npos)
                        break;
                    std::lock_guard lock(m_);
                    ++calls_[tail.substr(name, end - name)];
                    at = last = end;
                }
                tail.erase(0, last ? last : (tail.size() > 256 ? tail.size() - 256 : 0));
            }
            if (::write(to, buf, std::size_t(n)) != n)
                break;
        }
        ::shutdown(to, SHUT_WR);
        ::shutdown(from, SHUT_RD);
    }

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex m_;
    std::map<std::string, int> calls_;
};

// The largest gap between two ticks of a 10 ms timer on the UI thread.
class StallMeter : public QObject {
  public:
    StallMeter() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.elapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        worst_ = 0;
        timer_.start();
    }
    qint64 stop() {
        timer_.stop();
        return std::max(worst_, clock_.elapsed() - last_);
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Closes every message box as soon as it shows and accepts the order confirmation; counts the
// message boxes.
class BoxCloser : public QObject {
  public:
    BoxCloser() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                ++boxes;
                box->done(QMessageBox::Ok);
            } else if (auto* onay = qobject_cast<kv::basket::TONAYSIP*>(w)) {
                onay->accept();
            }
        });
        timer_.start();
    }
    int boxes = 0;

  private:
    QTimer timer_;
};

int startServer(QProcess& server, const QString& exe, const QString& db, int port) {
    server.start(exe, {QStringLiteral("serve"), QStringLiteral("--db"), db,
                       QStringLiteral("--port"), QString::number(port)});
    QByteArray out;
    static const QRegularExpression re(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    while (server.waitForReadyRead(30000)) {
        out += server.readAllStandardOutput();
        const auto m = re.match(QString::fromUtf8(out));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

void search(kv::app::TForm1& w, const QString& text) {
    bool done = false;
    auto c = QObject::connect(w.stokListesi, &kv::catalogue::StokListesi::aramaBitti,
                              [&] { done = true; });
    w.araedit->setText(text);
    w.stokListesi->AramaBaslat();
    waitFor([&] { return done; }, 30000);
    QObject::disconnect(c);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("KAVELTRIM_DATA_DIR", dir.filePath(QStringLiteral("veri")).toUtf8());
    qputenv("KAVELTRIM_DOCUMENTS_DIR", dir.filePath(QStringLiteral("belgeler")).toUtf8());
    qputenv("KAVELTRIM_DESKTOP_DIR", dir.filePath(QStringLiteral("masaustu")).toUtf8());
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(platform);
    int rounds = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }
    kv::platform::setErrorReport([](const QString& m) {
        std::fprintf(stderr, "error report: %s\n", m.toUtf8().constData());
    });

    const QString exe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/kaveltrim-server");
    const QString db = dir.filePath(QStringLiteral("bench.db"));
    QProcess init;
    init.start(exe, {QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                     QStringLiteral("--items"), QStringLiteral("2000")});
    init.waitForFinished(-1);
    if (init.exitCode() != 0) {
        std::fprintf(stderr, "init-demo failed\n");
        return 1;
    }
    QProcess server;
    const int serverPort = startServer(server, exe, db, 0);
    if (!serverPort)
        return 1;
    CountingRelay relay(serverPort);

    BoxCloser closer;
    kv::app::TForm1 w;
    w.bagc().setHostName(QStringLiteral("127.0.0.1"));
    w.bagc().setPort(QString::number(relay.port()));
    w.bagc().clone()->openSession(QStringLiteral("KVDEMO-BAYI-0"), QStringLiteral("DEMO"),
                                  QStringLiteral("1234"));
    w.sbilgi().setCARINO(1001);
    w.sbilgi().setSirano(1);
    w.sbilgi().setADI(QStringLiteral("DEMO"));
    w.sbilgi().setMusteriTipi(0);
    w.KullaniciTipiUygula();
    w.resize(1344, 800);
    w.show();
    search(w, QStringLiteral("FREN"));
    const int found = w.stokListesi->stok.rowCount();
    if (found < rounds + 1) {
        std::fprintf(stderr, "the search found %d rows, fewer than %d\n", found, rounds + 1);
        return 1;
    }
    waitFor([] { return false; }, 300);  // the counts fetched after the start settle

    // (a) basket adds, each a new item so that a new line goes in.
    std::vector<double> times;
    std::vector<int> calls, connections;
    std::string names;
    kv::basket::Sepet& sepet = *w.sepet;
    for (int i = 0; i < rounds; ++i) {
        // The first add finds the basket not loaded yet, as after the program's start.
        const int before = sepet.sepet.isActive() ? sepet.sepet.rowCount() : 0;
        auto* g = w.stokListesi->cxGrid1DBTableView1;
        g->setCurrentIndex(
            g->model()->index(i, g->gridModel()->columnOf(QStringLiteral("BARKOD"))));
        relay.reset();
        Clock::time_point clicked;
        auto c = QObject::connect(w.sepetIslemleri, &kv::app::SepetIslemleri::pencereAcildi,
                                  [&](kv::catalogue::Tstokayarinti* p) {
                                      QTimer::singleShot(0, p, [p, &clicked] {
                                          p->adet->setValue(2);
                                          clicked = Clock::now();
                                          p->ParcaliTus1->click();
                                      });
                                  });
        w.stokListesi->S1->trigger();
        const bool ok = waitFor(
            [&] { return sepet.sepet.isActive() && sepet.sepet.rowCount() == before + 1; }, 30000);
        sepet.cxGrid3DBTableView1->viewport()->repaint();
        const double t = ms(Clock::now() - clicked);
        QObject::disconnect(c);
        if (!ok) {
            std::fprintf(stderr, "basket add %d did not reach the basket\n", i);
            return 1;
        }
        // The counts fetched after the add are not part of the add; they are counted apart.
        times.push_back(t);
        calls.push_back(relay.calls());
        connections.push_back(relay.connections());
        if (i == 0 || i == 1)
            names += (i ? "\n    later:  " : "\n    first:  ") + relay.callNames();
        waitFor([] { return false; }, 100);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("(a) basket add from the stock list, %d rounds\n", rounds);
    std::printf("    remote calls: first %d, later %d (the tab counts fetched after it included)\n",
                calls.front(), calls.back());
    std::printf("    TCP connections opened: first %d, later %d\n", connections.front(),
                connections.back());
    std::printf("    calls by method:%s\n", names.c_str());
    std::printf("    \"Sipariş ekle\" to the repainted basket: median %.1f ms, max %.1f ms\n",
                sorted[sorted.size() / 2], sorted.back());

    // The basket tab ready for an order: delivery, cargo type and company chosen.
    w.sPageControl1->setCurrentWidget(w.ssepet);
    waitFor([&] { return sepet.teslimKargo->teslimbox->count() > 0; }, 10000);
    kv::basket::TeslimKargo& tk = *sepet.teslimKargo;
    tk.boxkargo->findChildren<QAbstractButton*>().at(2)->click();
    waitFor([&] { return tk.kargocombo->count() > 3; }, 10000);
    tk.kargocombo->setCurrentIndex(3);
    w.sPageControl1->setCurrentWidget(w.sstoklistesi);
    waitFor([] { return false; }, 200);

    // (b) the server stopped.
    server.terminate();
    server.waitForFinished(10000);
    // Straight at the stopped server's port, where nothing listens now.
    w.bagc().setPort(QString::number(serverPort));
    kv::platform::waitForBackgroundCalls();
    waitFor([] { return false; }, 200);
    StallMeter meter;
    const auto attempt = [&](const char* what, const std::function<void()>& act,
                             const std::function<bool()>& over) {
        closer.boxes = 0;
        meter.start();
        const auto t0 = Clock::now();
        act();
        waitFor(over, 30000);
        kv::platform::waitForBackgroundCalls();
        waitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000);
        waitFor([] { return false; }, 100);
        const qint64 worst = meter.stop();
        std::printf("    %-22s largest UI gap %5lld ms, over after %6.0f ms, %d message box(es)\n",
                    what, static_cast<long long>(worst), ms(Clock::now() - t0), closer.boxes);
    };
    std::printf("(b) server stopped: a 10 ms timer on the UI thread\n");
    bool searched = false;
    auto sc = QObject::connect(w.stokListesi, &kv::catalogue::StokListesi::aramaBitti,
                               [&] { searched = true; });
    attempt(
        "search:",
        [&] {
            w.araedit->setText(QStringLiteral("BALATA"));
            w.stokListesi->AramaBaslat();
        },
        [&] { return searched; });
    QObject::disconnect(sc);
    attempt(
        "basket tab click:", [&] { w.sPageControl1->setCurrentWidget(w.ssepet); },
        [&] { return sepet.cxGrid3DBTableView1->isEnabled(); });
    attempt(
        "order send:", [&] { sepet.Button1->click(); }, [&] { return sepet.Button1->isEnabled(); });
    // Last: a cargo type clicked leaves no company chosen.
    attempt(
        "cargo type click:", [&] { tk.boxkargo->findChildren<QAbstractButton*>().at(2)->click(); },
        [&] { return closer.boxes > 0; });
    return 0;
}
