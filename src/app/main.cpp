/*
 * Starts the Qt application with its four resource bundles. With the --istasyon-kimligi argument
 * it prints this machine's identity string and exits without running the program.
 */
#include <QApplication>
#include <cstdio>

#include "app/ProgramStart.h"
#include "system/identity/Kimlik.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(communication);
    Q_INIT_RESOURCE(desk);
    Q_INIT_RESOURCE(platform);

    // For the administrator registering this machine with the server.
    if (QApplication::arguments().contains(QStringLiteral("--istasyon-kimligi"))) {
        std::printf("%s\n", qPrintable(kv::system::identity::BilgisayarIdAl()));
        return 0;
    }
    return kv::app::runProgram(app);
}
