// quillmark: the desktop program.
#include "Application.h"
#include "DisplayCheck.h"
#include "QtPlatform.h"
#include "Screens.h"
#include "StartUp.h"

#include "DecoderMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler qtsHandler = nullptr;

// Qt's decoders' own reports on a damaged photo stay out of the way: the error box says what
// matters. Everything else goes where Qt would send it.
void dropDecoderMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg && quill::isDecoderMessage(context, message))
        return;
    qtsHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qtsHandler = qInstallMessageHandler(dropDecoderMessages);
    // These two words alone are answered without a display; any other one argument is a photo.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillmark %s\n", QUILLMARK_VERSION);
        return EXIT_SUCCESS;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(qPrintable(quill::desktopUsage()), stdout);
        return EXIT_SUCCESS;
    }
    if (!quill::displayAvailable()) {
        std::fputs(qPrintable(quill::noDisplayMessage()), stderr);
        return EXIT_FAILURE;
    }
    // The command line is the program's own: counted as typed, and none of it taken by Qt as
    // its options (-reverse, -style, ...).
    quill::QtPlatform platform(quill::argumentsAsTyped(argc, argv));
    int qtArgc = 1;
    quill::Application application(qtArgc, argv);
    quill::setPlatform(&platform);

    const int status = quill::StartUp() ? application.exec() : EXIT_FAILURE;
    quill::destroyScreens();
    return status;
}
