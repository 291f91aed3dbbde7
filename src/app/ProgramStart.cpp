#include "app/ProgramStart.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>

#include "app/AuricStil.h"
#include "app/TForm1.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/ErrorBox.h"

namespace kv::app {

int runProgram(QApplication& app) {
    // Amounts and dates are written with the user's Turkish separators; on a machine set up
    // in another language (a fresh Linux is often C or English) the texts are Turkish all the
    // same, so the numbers follow them.
    if (QLocale::system().language() != QLocale::Turkish)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    // The main window's close asks first and then ends the program after the exit notice;
    // the window being gone is not the end by itself.
    app.setQuitOnLastWindowClosed(false);
    platform::installErrorBox();
    AuricStiliniUygula(app);
    // Never destroyed: the program ends from the exit path with background calls possibly
    // still in flight, and nothing they may come back to is taken down before that.
    auto* form = new TForm1;
    if (!form->FormCreate())
        return 0;
    // Maximised; without a window manager (a bare X server) the size is set by hand.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form->setGeometry(screen->availableGeometry());
    form->showMaximized();
    form->araedit->setFocus();
    const int code = app.exec();
    platform::endProgram(code);
    return code;
}

}  // namespace kv::app
