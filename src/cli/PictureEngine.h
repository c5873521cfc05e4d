#pragma once

#include "ConverterOptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

namespace quill {

// One photo's results, each encoded as its file holds it; empty when not asked for.
struct ConvertedPhoto {
    QByteArray jpeg;
    QByteArray png;
    QByteArray text; // the text rows, one byte per character, CR LF after each
    QByteArray html;
    QByteArray ansi;
    QByteArray svg;
    QByteArray pdf;

    const QByteArray& output(OutputKind kind) const;
};

// The part of the converter that needs Qt Gui: pictures, web pages, SVG, PDF and ANSI text, the
// colour model, and photos other than JPEGs. It lives in the drawing module, which the converter
// loads only for such conversions, so that turning a JPEG into text never loads the GUI library.
class PictureEngine {
public:
    virtual ~PictureEngine() = default;
    // The application object of a run that draws: a QGuiApplication, on the offscreen platform
    // unless another is set, so that it also runs without a display.
    virtual std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv) = 0;
    // What loading pictures needs process-wide; before any worker starts.
    virtual void prepareLoading() = 0;
    // Registers the bundled fonts, once; throws quill::Error when they cannot be.
    virtual void registerBundledFonts() = 0;
    // Converts one photo as convertPhoto does (see Conversion.h).
    virtual ConvertedPhoto convertPhoto(const QString& photo, const ConverterOptions& options) = 0;
};

// The engine in use: the one given to usePictureEngine, or else the drawing module installed with
// the converter, loaded on the first call. Throws quill::Error when the module cannot be loaded.
PictureEngine& pictureEngine();

// Makes `engine` the one in use, for programs and tests that link the drawing code themselves.
void usePictureEngine(PictureEngine& engine);

} // namespace quill
