#pragma once

#include "GridPlan.h"

#include <QFont>

namespace quill {

// The family the cells are measured in: the original platform's default UI family, drawn here
// from the bundled Roboto Bold so that every machine measures the same.
inline constexpr char kMeasuringFamily[] = "Segoe UI";
// The family the characters are drawn in, drawn here from the bundled Liberation Mono Bold.
inline constexpr char kDrawingFamily[] = "Courier";
inline constexpr int kDrawingPixelSize = 8;
// The bundled font file behind the drawing family (Liberation Mono Bold), in the resources.
inline constexpr char kDrawingFontFile[] = ":/quillmark/fonts/LiberationMono-Bold.ttf";

// Registers the bundled fonts and the substitutions from the families above. Idempotent;
// needs a QGuiApplication.
void registerBundledFonts();

QFont measuringFont(int pixelSize);
QFont drawingFont();

// cellWidth = trunc(w + 1), rowPitch = trunc(h - pitchReduction), w and h being the advance and
// the line height of "0" in the bold measuring font at the given pixel size.
CellMetrics measureCellMetrics(int measuringPixelSize, int pitchReduction);

} // namespace quill
