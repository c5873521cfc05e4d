/* The CPython side of the quillmark module: the C API of libquillmark, one call per method.
 * What takes time (the conversion) runs with the interpreter's lock released. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quillmark/quillmark.h>

/* Set once by PyInit__quillmark, which keeps a reference of its own here besides the module's, so
   raise_status can still use the type if a script deletes the module's Error. */
static PyObject* QuillmarkError;

/* Turns a library status into a Python exception and returns NULL, so that a method can return the
   call itself. Two statuses map to built-in exceptions and the rest to QuillmarkError. It needs
   the interpreter's lock. */
static PyObject* raise_status(qm_status status)
{
    PyObject* type = status == QM_ERROR_OPTION ? PyExc_ValueError
                     : status == QM_ERROR_MEMORY ? PyExc_MemoryError
                                                 : QuillmarkError;
    PyErr_SetString(type, qm_last_error());
    return NULL;
}

typedef struct {
    PyObject_HEAD
    qm_art* art;
} ArtObject;

/* The object is the sole owner of its art. The methods hand out copies, so no Python value points
   into the art once it is freed here. */
static void Art_dealloc(ArtObject* self)
{
    qm_art_free(self->art);
    Py_TYPE(self)->tp_free((PyObject*)self);
}

static PyObject* Art_text(ArtObject* self, PyObject* unused)
{
    const char* text = NULL;
    qm_status status = qm_art_text(self->art, &text);
    return status == QM_OK ? PyUnicode_FromString(text) : raise_status(status);
}

static PyObject* Art_size(ArtObject* self, PyObject* unused)
{
    int columns = 0, rows = 0;
    qm_status status = qm_art_size(self->art, &columns, &rows);
    return status == QM_OK ? Py_BuildValue("(ii)", columns, rows) : raise_status(status);
}

/* Every cell's colour as 0xAARRGGBB words, row by row, in one bytes object. */
static PyObject* Art_colours(ArtObject* self, PyObject* unused)
{
    int columns = 0, rows = 0;
    qm_status status = qm_art_size(self->art, &columns, &rows);
    if (status != QM_OK)
        return raise_status(status);
    /* Made without contents and filled in place below; no other code can see the object until
       every word is written. */
    PyObject* colours = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)columns * rows * 4);
    if (colours == NULL)
        return NULL;
    uint32_t* words = (uint32_t*)PyBytes_AS_STRING(colours);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            uint32_t character = 0;
            /* The colour goes straight into its word: with 80 columns, row 2, column 5 is word
               165. The character is fetched only because the call delivers both. */
            status = qm_art_cell(self->art, column, row, &character, &words[(size_t)row * columns + column]);
            if (status != QM_OK) {
                Py_DECREF(colours);
                return raise_status(status);
            }
        }
    return colours;
}

static PyObject* Art_picture(ArtObject* self, PyObject* unused)
{
    const uint8_t* rgba = NULL;
    int width = 0, height = 0;
    size_t stride = 0;
    qm_status status = qm_art_picture(self->art, &rgba, &width, &height, &stride);
    if (status != QM_OK)
        return raise_status(status);
    /* y# copies the pixels and takes a Py_ssize_t length, which PY_SSIZE_T_CLEAN at the top
       requires. The length counts whole strides, so any row padding is included: stride 16 and
       height 2 give 32 bytes. */
    return Py_BuildValue("(y#iin)", (const char*)rgba, (Py_ssize_t)(stride * (size_t)height), width, height,
                         (Py_ssize_t)stride);
}

static PyObject* Art_output(ArtObject* self, PyObject* args)
{
    const char* format = NULL;
    if (!PyArg_ParseTuple(args, "s", &format))
        return NULL;
    const uint8_t* bytes = NULL;
    size_t size = 0;
    qm_status status;
    /* format points into a string that args keeps alive, so it stays valid while the lock is
       released. The exception and the bytes object are made only after the lock is back. */
    Py_BEGIN_ALLOW_THREADS
    status = qm_art_output(self->art, format, &bytes, &size);
    Py_END_ALLOW_THREADS
    if (status != QM_OK)
        return raise_status(status);
    return PyBytes_FromStringAndSize((const char*)bytes, (Py_ssize_t)size);
}

static PyMethodDef Art_methods[] = {
    {"text", (PyCFunction)Art_text, METH_NOARGS, "The rows as text, each ended by a line feed."},
    {"size", (PyCFunction)Art_size, METH_NOARGS, "(columns, rows) of the grid."},
    {"colours", (PyCFunction)Art_colours, METH_NOARGS, "Each cell's colour, 0xAARRGGBB words row by row."},
    {"picture", (PyCFunction)Art_picture, METH_NOARGS, "(RGBA bytes, width, height, stride) of the picture."},
    {"output", (PyCFunction)Art_output, METH_VARARGS, "An output file's bytes: jpg, png, txt, html, svg, pdf, ansi."},
    {NULL, NULL, 0, NULL},
};

/* There is no tp_new, so Python code cannot create an Art itself; convert makes them and always
   sets the art field. */
static PyTypeObject ArtType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "quillmark._quillmark.Art",
    .tp_basicsize = sizeof(ArtObject),
    .tp_dealloc = (destructor)Art_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "One photo's text art.",
    .tp_methods = Art_methods,
};

/* convert(kind, source, width, height, stride, options): kind "path" (source: bytes of the file
 * name), "bytes" (a photo file's bytes) or "rgba" (pixels); options a sequence of (name, value)
 * pairs, value None for a flag. */
static PyObject* convert(PyObject* module, PyObject* args)
{
    const char* kind = NULL;
    Py_buffer source;
    int width = 0, height = 0;
    Py_ssize_t stride = 0;
    PyObject* pairs = NULL;
    /* y* locks the caller's buffer, so from here every exit must pass through done, which releases
       it. */
    if (!PyArg_ParseTuple(args, "sy*iinO", &kind, &source, &width, &height, &stride, &pairs))
        return NULL;
    qm_photo* photo = NULL;
    qm_options* options = NULL;
    qm_art* art = NULL;
    PyObject* result = NULL;
    qm_status status;
    if (strcmp(kind, "path") == 0) {
        /* A buffer need not end in a zero byte, while a bytes object always does; the copy gives
           the library a C string. */
        PyObject* path = PyBytes_FromStringAndSize(source.buf, source.len);
        status = path != NULL ? qm_photo_from_path(PyBytes_AS_STRING(path), &photo) : QM_ERROR_MEMORY;
        Py_XDECREF(path);
    } else if (strcmp(kind, "bytes") == 0) {
        status = qm_photo_from_bytes(source.buf, (size_t)source.len, &photo);
    } else {
        /* Any other kind is taken as pixels. Stride 12 and height 2 need 24 bytes, so a source of
           23 is refused before the library could read past its end. */
        if ((size_t)source.len < (size_t)stride * (size_t)height) {
            PyErr_SetString(PyExc_ValueError, "the pixels are fewer than their size says");
            goto done;
        }
        status = qm_photo_from_rgba(source.buf, width, height, (size_t)stride, &photo);
    }
    if (status == QM_OK)
        status = qm_options_new(&options);
    PyObject* sequence = status == QM_OK ? PySequence_Fast(pairs, "options must be a sequence") : NULL;
    /* PySequence_Fast has already set the exception here, so raise_status must not replace it.
       After a library error sequence is NULL too, but the loop tests status first and never
       touches it. */
    if (status == QM_OK && sequence == NULL)
        goto done;
    for (Py_ssize_t i = 0; status == QM_OK && i < PySequence_Fast_GET_SIZE(sequence); ++i) {
        const char* name = NULL;
        const char* value = NULL;
        /* Each pair must be a tuple; z turns None into a NULL value. Both pointers borrow from the
           pair's strings. */
        if (!PyArg_ParseTuple(PySequence_Fast_GET_ITEM(sequence, i), "sz", &name, &value)) {
            Py_DECREF(sequence);
            goto done;
        }
        status = qm_options_set(options, name, value);
    }
    Py_XDECREF(sequence);
    if (status == QM_OK) {
        Py_BEGIN_ALLOW_THREADS
        status = qm_convert(photo, options, &art);
        Py_END_ALLOW_THREADS
    }
    if (status != QM_OK) {
        raise_status(status);
        goto done;
    }
    ArtObject* made = PyObject_New(ArtObject, &ArtType);
    if (made == NULL)
        goto done;
    /* PyObject_New leaves this field unset, so it must be filled before the object can be
       deallocated. Ownership moves here: clearing art stops the clean-up below from freeing what
       the new object holds. */
    made->art = art;
    art = NULL;
    result = (PyObject*)made;
done:
    /* Success and failure both end here. The source buffer is released last, after the photo that
       was made from it. */
    qm_art_free(art);
    qm_options_free(options);
    qm_photo_free(photo);
    PyBuffer_Release(&source);
    return result;
}

static PyMethodDef module_methods[] = {
    {"convert", convert, METH_VARARGS, "Converts a photo; see quillmark.convert."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "quillmark._quillmark", "libquillmark's C API.", -1, module_methods,
};

PyMODINIT_FUNC PyInit__quillmark(void)
{
    /* Must run before convert makes its first Art: it fills in inherited slots, among them the
       tp_free that Art_dealloc calls. */
    if (PyType_Ready(&ArtType) < 0)
        return NULL;
    PyObject* module = PyModule_Create(&module_definition);
    if (module == NULL)
        return NULL;
    QuillmarkError = PyErr_NewException("quillmark.Error", NULL, NULL);
    Py_XINCREF(QuillmarkError);
    /* PyModule_AddObject takes over one reference on success, hence the extra one above. If
       creating the exception failed, it refuses the NULL and the import fails. */
    if (PyModule_AddObject(module, "Error", QuillmarkError) < 0 || PyModule_AddStringConstant(module, "version", qm_version()) < 0) {
        Py_XDECREF(QuillmarkError);
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
