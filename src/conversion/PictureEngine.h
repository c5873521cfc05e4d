#pragma once

#include "ConversionOptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QSize>
#include <QString>

#include <memory>

namespace quill {

// One photo's results, each encoded as its file holds it; empty when not asked for. Kept by kind,
// so that a new output needs nothing here.
class ConvertedPhoto {
public:
    QByteArray output(OutputKind kind) const { return outputs_.value(kind); }
    void setOutput(OutputKind kind, QByteArray bytes) { outputs_.insert(kind, std::move(bytes)); }
    // The photo's own size, upright, before reduction.
    QSize photoSize() const { return photoSize_; }
    void setPhotoSize(QSize size) { photoSize_ = size; }

private:
    QSize photoSize_;
    QMap<OutputKind, QByteArray> outputs_;
};

// The part of a conversion that needs Qt Gui: pictures, web pages, SVG, PDF and ANSI text, the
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
    // Converts one photo into every output the options ask for, all from one grid. Throws
    // quill::Error with the loader's message when the photo cannot be read, and when it leaves
    // nothing to draw.
    virtual ConvertedPhoto convertPhoto(const QString& photo, const ConversionOptions& options) = 0;
};

} // namespace quill
