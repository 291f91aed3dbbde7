#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>

#include "platform/widgets/ErrorBox.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(platform);
    // Number formats follow the user's locale; the tests pin Turkish.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    kv::platform::installErrorBox();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
