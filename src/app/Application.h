#pragma once

#include <QApplication>

namespace quill {

// The application object. Handlers run through runHandler; notify() is the last line that keeps
// any error which still escapes an event from crossing the event loop.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quill
