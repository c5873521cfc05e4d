"""The quillmark Python module against the converter: the same rows and picture bytes for both
models and a few options, from a path, bytes, a PIL image and a numpy array; errors as exceptions
with the converter's messages. Run by ctest: test_python.py CONVERTER PHOTO."""
import io
import os
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image

import quillmark

CONVERTER, PHOTO = sys.argv[1], sys.argv[2]


def converter(arguments, output):
    """The converter's bytes of `output` ("txt", "png", ...) for the photo with these options."""
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "art." + output)
        flag = "-o" if output in ("png", "jpg") else "--" + output
        subprocess.run([CONVERTER, *arguments, flag, target, PHOTO], check=True)
        with open(target, "rb") as file:
            return file.read()


class AgainstTheConverter(unittest.TestCase):
    CASES = [  # options, the converter's arguments, the outputs to hold to its own
        ({}, [], ["png", "txt"]),
        ({"light": 20, "channel": "green"}, ["--light", "20", "--channel", "green"], ["png", "txt"]),
        ({"invert": True, "ramp": "@%#*+=-:. "}, ["--invert", "--ramp", "@%#*+=-:. "], ["png", "txt"]),
        ({"model": "colour", "text": "Grüße"}, ["--model", "colour", "--text", "Grüße"], ["png", "jpg"]),
        ({"width": 100, "text_aspect": 0.5}, ["--width", "100", "--text-aspect", "0.5"], ["txt"]),
    ]

    def test_rows_and_pictures_are_the_converters(self):
        for options, arguments, outputs in self.CASES:
            with self.subTest(options=options):
                art = quillmark.convert(PHOTO, **options)
                for output in outputs:
                    self.assertEqual(art.output(output), converter(arguments, output))
                if "txt" in outputs and "text_aspect" not in options:  # the file's rows are the grid's
                    self.assertEqual(art.rows, converter(arguments, "txt").decode("latin-1").splitlines())
                decoded = numpy.asarray(Image.open(io.BytesIO(art.output("png"))).convert("RGBA"))
                self.assertTrue(numpy.array_equal(art.picture, decoded))

    def test_every_kind_of_photo_gives_the_same_art(self):
        with open(PHOTO, "rb") as file:
            data = file.read()
        image = Image.open(PHOTO)
        pixels = numpy.asarray(image.convert("RGBA"))
        expected = quillmark.convert(PHOTO).output("png")
        for photo in (data, image, pixels, pixels[:, :, :3], os.fsencode(PHOTO).decode()):
            with self.subTest(kind=type(photo).__name__):
                self.assertEqual(quillmark.convert(photo).output("png"), expected)

    def test_the_grid_holds_each_cells_character_and_colour(self):
        art = quillmark.convert(PHOTO, model="colour", text="AB")
        columns, rows = art.size
        grid = art.grid
        self.assertEqual((len(grid[0]), len(grid)), (columns, rows))
        self.assertEqual("".join(character for character, _ in grid[0][:4]), "ABAB")
        self.assertEqual(len({colour for row in grid for _, colour in row}) > 100, True)

    def test_failures_are_exceptions_with_the_converters_messages(self):
        with self.assertRaisesRegex(quillmark.Error, 'Cannot open file ".*no-such.jpg". No such file or directory'):
            quillmark.convert("/no-such.jpg")
        with self.assertRaisesRegex(ValueError, r'--light takes a whole number from 0 to 100, not "300"'):
            quillmark.convert(PHOTO, light=300)
        with self.assertRaisesRegex(ValueError, "--channel and --light are for the text model"):
            quillmark.convert(PHOTO, model="colour", channel="green")
        with self.assertRaisesRegex(quillmark.Error, "the bytes hold no photo"):
            quillmark.convert(b"not a photo")
        with self.assertRaises(ValueError):
            quillmark.convert(numpy.zeros((4, 4), numpy.uint8))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
