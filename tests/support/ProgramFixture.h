#pragma once

#include "Application.h"
#include "ScriptedPlatform.h"

#include <QImage>
#include <QString>
#include <QtTest>

// The desktop program started for one test: unit state as at program start, the six screens made
// and the start screen shown, all through the scripted platform. The screens go with it.
class StartedProgram {
public:
    // `prepare` sets up the desktop before the program starts.
    explicit StartedProgram(const std::function<void(ScriptedPlatform&)>& prepare = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    ScriptedPlatform& platform() { return scripted_.platform; }
    bool started() const { return started_; }

private:
    ScopedScriptedPlatform scripted_;
    bool started_ = false;
};

// Puts every unit-level variable of the screens back to its value at program start.
void resetUnitState();

// Writes `picture` as a file whose extension picks the format; fails the test when it cannot.
QString writePicture(const QString& path, const QImage& picture);

// What the error box says for the photo at `path`, which the loader refuses; empty when it loads.
QString loaderMessage(const QString& path);

// A picture of one premultiplied colour word.
QImage solidPicture(QSize size, quint32 pixel);

// A QtTest main on the program's own application object.
#define QUILL_APP_TEST_MAIN(TestObject)                                                                              \
    int main(int argc, char** argv)                                                                                  \
    {                                                                                                                \
        quill::Application application(argc, argv);                                                                 \
        TestObject test;                                                                                             \
        return QTest::qExec(&test, argc, argv);                                                                      \
    }
