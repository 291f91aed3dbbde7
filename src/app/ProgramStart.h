// The program's run once its application object exists: style, main window, login, the event
// loop and the end. Shared by main() and the test that runs the real program end.
#pragma once

class QApplication;

namespace kv::app {

// Returns only when the event loop ends by other means than the program's own exit; the
// program's exits end the process (exit code 0).
int runProgram(QApplication& app);

}  // namespace kv::app
