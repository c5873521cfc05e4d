"""python3 -m quillmark PHOTO [--OPTION VALUE]...: prints the photo's text rows."""
import sys

import quillmark


def main(arguments):
    if not arguments or arguments[0].startswith("-"):
        print("usage: python3 -m quillmark PHOTO [--OPTION [VALUE]]...", file=sys.stderr)
        return 2
    photo, rest, options = arguments[0], arguments[1:], {}
    while rest:
        name = rest.pop(0)
        if not name.startswith("--"):
            print("quillmark: %s is no option" % name, file=sys.stderr)
            return 2
        if rest and not rest[0].startswith("--"):
            options[name[2:]] = rest.pop(0)
        else:
            options[name[2:]] = True
    try:
        art = quillmark.convert(photo, **options)
    except (quillmark.Error, ValueError) as error:
        print("quillmark: %s" % error, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(art.output("txt"))
    return 0


sys.exit(main(sys.argv[1:]))
