/*
 * Starts the desktop program inside a test and takes it down again, with small helpers for making
 * pictures and reading loader errors. StartedProgram lets the test prepare the scripted platform,
 * resets the unit variables and only then runs StartUp, whose result it keeps.
 */
#include "ProgramFixture.h"

#include "ColorTekst2.h"
#include "Error.h"
#include "ErrorDisplay.h"
#include "Fillimi.h"
#include "Form.h"
#include "Lifecycle.h"
#include "PictureLoader.h"
#include "Screens.h"
#include "StartUp.h"
#include "VeqTekst1.h"
#include "VeqTekst2.h"

#include <QImageWriter>

StartedProgram::StartedProgram(const std::function<void(ScriptedPlatform&)>& prepare)
{
    if (prepare)
        prepare(platform());
    resetUnitState();
    started_ = quill::StartUp();
}

StartedProgram::~StartedProgram()
{
    // The screens go in the destructor body, while the scripted platform, a member, still exists.
    quill::destroyScreens();
    quill::setProgramPhase(quill::ProgramPhase::Starting);
}

// These variables outlive a single test, so one left out here would carry its value into the next.
void resetUnitState()
{
    VeqTekst1::LightOffset = 0;
    VeqTekst2::ArtBitmap = QImage();
    VeqTekst2::ArtText.clear();
    VeqTekst2::RememberedSaveFolder.clear();
    ColorTekst2::ArtBitmap = QImage();
    ColorTekst2::RememberedSaveFolder.clear();
    Fillimi::CommandLinePending = 1;
}

QString writePicture(const QString& path, const QImage& picture)
{
    QImageWriter writer(path);
    if (!writer.write(picture))
        qFatal("cannot write the test picture %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

QImage solidPicture(QSize size, quint32 pixel)
{
    // The word is stored as given, so its colours must already be multiplied by alpha:
    // half-transparent white is 0x80808080.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(pixel);
    return picture;
}

QString loaderMessage(const QString& path)
{
    try {
        quill::loadPicture(path);
    } catch (const quill::Error& error) {
        return quill::errorDisplayText(error.message());
    }
    return QString();
}
