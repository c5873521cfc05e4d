/* Prints a photo as Quillmark's text art: the text model's rows, as `quillmark-convert --txt -`.
 * cc photo-to-text.c $(pkg-config --cflags --libs quillmark) -o photo-to-text
 * ./photo-to-text PHOTO [OPTION VALUE]...   e.g. ./photo-to-text face.jpg light 20 channel green */
#include <quillmark/quillmark.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0) {
        fprintf(stderr, "usage: %s PHOTO [OPTION VALUE]...\n", argv[0]);
        return 2;
    }
    qm_photo* photo = NULL;
    qm_options* options = NULL;
    qm_art* art = NULL;
    const uint8_t* rows = NULL;
    size_t size = 0;
    int status = qm_photo_from_path(argv[1], &photo);
    if (status == QM_OK)
        status = qm_options_new(&options);
    for (int i = 2; status == QM_OK && i < argc; i += 2)
        status = qm_options_set(options, argv[i], argv[i + 1]);
    if (status == QM_OK)
        status = qm_convert(photo, options, &art);
    if (status == QM_OK)
        status = qm_art_output(art, "txt", &rows, &size);
    if (status == QM_OK)
        fwrite(rows, 1, size, stdout);
    else
        fprintf(stderr, "photo-to-text: %s\n", qm_last_error());
    qm_art_free(art);
    qm_options_free(options);
    qm_photo_free(photo);
    return status == QM_OK ? 0 : 1;
}
