// Runs a test's step in a window once it is shown, from within whatever (modal) event loop
// shows it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kv::test {

// Runs `f` once on the first visible top-level window of type T. The watch belongs to the
// application, so one whose window never comes (a test that checks no window is shown) ends
// with it.
template <class T>
void whenShown(std::function<void(T*)> f) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, f = std::move(f)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                f(d);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace kv::test
