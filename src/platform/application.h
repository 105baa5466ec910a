// The program's application object: an exception that escapes an event handler is shown in
// the error box and the event loop goes on.
#pragma once

#include <QApplication>

namespace orv {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace orv
