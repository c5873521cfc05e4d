// The desktop's save flow, as "Save As.." runs it, into the name given: the real dialog answered
// with that name, then the flow again with the same name, which must be refused. For the tests
// that save onto real file systems (check-file-systems.sh). Prints what the user would see.
#include "Application.h"
#include "Error.h"
#include "SaveResult.h"
#include "ScriptedPlatform.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: save_into NAME CONTENT\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    quill::Application application(qtArgc, argv);
    ScopedScriptedPlatform scripted;
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QByteArray content(argv[2]);
    scripted.platform.saveAnswers = {name, name, std::nullopt};
    QString remembered;
    const quill::SaveTarget target{QString::fromUtf16(quill::kPictureFilter),
                                   QString::fromUtf16(quill::kPictureExtension), [&] { return content; }};
    try {
        quill::SaveResultAs(target, remembered); // saved
        quill::SaveResultAs(target, remembered); // refused: the name exists now; then cancelled
    } catch (const quill::Error& error) {
        std::printf("error box: %s\n", qPrintable(error.message()));
        return 1;
    }
    for (const ScriptedPlatform::Message& message : scripted.platform.messages)
        std::printf("message box: %s\n", qPrintable(message.text));
    return 0;
}
