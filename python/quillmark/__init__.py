"""Photos into text art with Quillmark's engine (libquillmark).

    import quillmark
    art = quillmark.convert("photo.jpg", light=20, channel="green")
    print(art.text, end="")
    picture = art.picture          # numpy array, height x width x 4 (RGBA)
    open("art.png", "wb").write(art.output("png"))

A photo is a path, a photo file's bytes, a PIL image or a numpy array (height x width x 3 or 4,
8-bit). Options are quillmark-convert's, by their long names ("text_aspect" for --text-aspect);
True gives a flag. A bad photo raises quillmark.Error, a bad option ValueError, with the
converter's message.
"""
import os

from . import _quillmark

Error = _quillmark.Error
version = _quillmark.version


class Art:
    """One photo's text art: its rows, its grid, its picture and every output file."""

    def __init__(self, art):
        self._art = art

    @property
    def text(self):
        """The rows as text, each ended by a line feed."""
        return self._art.text()

    @property
    def rows(self):
        """The rows, a list of strings."""
        return self._art.text().splitlines()

    @property
    def size(self):
        """(columns, rows) of the grid."""
        return self._art.size()

    @property
    def grid(self):
        """Every cell as (character, (red, green, blue, alpha)), row by row."""
        import array
        columns, rows = self._art.size()
        colours = array.array("I")
        colours.frombytes(self._art.colours())
        lines = self.rows
        return [[(lines[row][column],
                  ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, colour >> 24))
                 for column, colour in enumerate(colours[row * columns:(row + 1) * columns])]
                for row in range(rows)]

    @property
    def picture(self):
        """The picture as a numpy array, height x width x 4, RGBA."""
        import numpy
        data, width, height, stride = self._art.picture()
        rows = numpy.frombuffer(data, dtype=numpy.uint8).reshape(height, stride)
        return rows[:, :width * 4].reshape(height, width, 4).copy()

    def output(self, format):
        """An output file's bytes: "jpg", "png", "txt", "html", "svg", "pdf" or "ansi"."""
        return self._art.output(format)


def _options(options):
    pairs = []
    for name, value in options.items():
        name = name.replace("_", "-")
        if value is True:
            pairs.append((name, None))
        elif value is False or value is None:
            continue
        else:
            pairs.append((name, str(value)))
    return pairs


def _pixels(array):
    import numpy
    pixels = numpy.ascontiguousarray(array, dtype=numpy.uint8)
    if pixels.ndim != 3 or pixels.shape[2] not in (3, 4):
        raise ValueError("a picture is height x width x 3 (RGB) or 4 (RGBA), not %s" % (pixels.shape,))
    if pixels.shape[2] == 3:
        pixels = numpy.concatenate([pixels, numpy.full(pixels.shape[:2] + (1,), 255, numpy.uint8)], axis=2)
    height, width = pixels.shape[:2]
    return pixels.tobytes(), width, height, width * 4


def convert(photo, **options):
    """Converts `photo` (a path, bytes, a PIL image or a numpy array) with the converter's options."""
    pairs = _options(options)
    if isinstance(photo, (str, os.PathLike)):
        return Art(_quillmark.convert("path", os.fsencode(photo), 0, 0, 0, pairs))
    if isinstance(photo, (bytes, bytearray, memoryview)):
        return Art(_quillmark.convert("bytes", bytes(photo), 0, 0, 0, pairs))
    if hasattr(photo, "convert") and hasattr(photo, "tobytes") and hasattr(photo, "size"):  # a PIL image
        rgba = photo.convert("RGBA")
        width, height = rgba.size
        return Art(_quillmark.convert("rgba", rgba.tobytes(), width, height, width * 4, pairs))
    data, width, height, stride = _pixels(photo)
    return Art(_quillmark.convert("rgba", data, width, height, stride, pairs))
