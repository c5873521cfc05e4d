// quillmark: the desktop program.
#include "Application.h"
#include "DisplayCheck.h"
#include "QtPlatform.h"
#include "Screens.h"
#include "StartUp.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!quill::displayAvailable()) {
        std::fputs(qPrintable(quill::noDisplayMessage()), stderr);
        return EXIT_FAILURE;
    }
    quill::Application application(argc, argv);
    quill::QtPlatform platform;
    quill::setPlatform(&platform);

    const int status = quill::StartUp() ? application.exec() : EXIT_FAILURE;
    quill::destroyScreens();
    return status;
}
