// The main of every test program. Built three times: for the layers without widgets (a Qt Core
// application), for the platform's widgets and common helpers (a widget application with the
// platform's pictures and error box) and for the windows (with the application's resources).
#include <gtest/gtest.h>
#include <QLocale>

#if defined(KV_TEST_WIDGETS)
#include <QApplication>

#include "platform/widgets/ErrorBox.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
#if defined(KV_TEST_APP)
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(communication);
    Q_INIT_RESOURCE(desk);
#endif
#if defined(KV_TEST_WIDGETS)
    Q_INIT_RESOURCE(platform);
    kv::platform::installErrorBox();
#endif
    // Number formats follow the user's locale; the tests pin Turkish.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
