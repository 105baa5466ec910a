/* The interface between the program and its image plug-in libraries.
 *
 * An image plug-in is a shared library (*.so) in the "plugins" folder beside the executable. It
 * exports, as plain C symbols, some of the five entry points below; the program keeps a library
 * that has LibFreeImage and at least one of LibLoadImage and LibSaveImage.
 *
 * Pictures are exchanged in a TImageContainer:
 *   width, height   pixels per row and number of rows;
 *   bytesPerLine    bytes from the start of one row to the start of the next (negative when
 *                   the rows follow each other downwards in memory);
 *   pixelFormat     low 4 bits: samples per pixel (1 to 4); high 4 bits: 1 for 16-bit samples
 *                   (native byte order), 0 for 8-bit ones; 33 is a one-sample 8-bit form of its
 *                   own. Samples of a pixel follow each other in the order red, green, blue (and
 *                   a fourth sample, which the program ignores); one-sample pictures are grey or
 *                   palette indices;
 *   pixels          the first (top) row;
 *   palette         768 bytes (256 red, green, blue triples) for one-sample 8-bit pictures, or
 *                   null for a grey ramp;
 *   colorSpace      on entry points to an empty text in a 32-byte buffer of the program; a
 *                   plug-in that delivers "YCbCr" (JFIF, full range) or "Lab" (L scaled to
 *                   0..255, a and b offset by 128) samples writes that name into the buffer or
 *                   points the field at a constant text of its own.
 *
 * Entry points (0 means success; error codes: 2 unable to open the file, 3 error in the bitmap
 * data, 4 unsupported pixel format, 5 unable to close the file; other codes are shown as they
 * are):
 *   LibLoadImage(file name, extension, container)  reads the file into the container; the
 *       pixels (and palette) stay the plug-in's until the program calls LibFreeImage on it.
 *   LibSaveImage(file name, extension, container)  writes the picture of the container, which
 *       the program hands over with pixel format 1 (8-bit with palette) or 3 (8-bit red, green,
 *       blue). The program passes a temporary file name with the target's extension and puts
 *       the file in place only when the call succeeded.
 *   LibFreeImage(container)  releases what LibLoadImage gave; called after every successful load.
 *   LibGetLoadFilter(), LibGetSaveFilter()  the formats read and written: a description, a
 *       vertical bar, then patterns such as "*.jp2;*.jpc" (more pairs may follow).
 * File names are UTF-8; the extension is the file name's extension without its full stop, in
 * upper case, at most 260 characters.
 */
#ifndef ORVANTICA_IMAGE_PLUGIN_ABI_H
#define ORVANTICA_IMAGE_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TImageContainer {
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    int32_t pixelFormat;
    void* pixels;
    uint8_t* palette;
    char* colorSpace;
} TImageContainer;

/* Pixel formats: one 8-bit sample (through the palette), 8-bit red, green, blue, and the other
 * one-sample 8-bit form. */
#define ORV_PIXELS_PALETTE8 1
#define ORV_PIXELS_RGB8 3
#define ORV_PIXELS_PALETTE8_ALT 33

/* Error codes with a text of their own. */
#define ORV_PLUGIN_CANNOT_OPEN 2
#define ORV_PLUGIN_BAD_DATA 3
#define ORV_PLUGIN_BAD_PIXEL_FORMAT 4
#define ORV_PLUGIN_CANNOT_CLOSE 5

/* Size of the colour-space buffer the program passes. */
#define ORV_COLOR_SPACE_BUFFER 32

typedef int (*LibLoadImageFn)(char* fileName, char* extension, TImageContainer* image);
typedef int (*LibSaveImageFn)(char* fileName, char* extension, TImageContainer* image);
typedef int (*LibFreeImageFn)(TImageContainer* image);
typedef char* (*LibGetFilterFn)(void);

#if defined(__GNUC__)
#define ORV_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define ORV_PLUGIN_EXPORT
#endif

/* The entry points as a plug-in defines them (the program finds them with dlsym). */
ORV_PLUGIN_EXPORT int LibLoadImage(char* fileName, char* extension, TImageContainer* image);
ORV_PLUGIN_EXPORT int LibSaveImage(char* fileName, char* extension, TImageContainer* image);
ORV_PLUGIN_EXPORT int LibFreeImage(TImageContainer* image);
ORV_PLUGIN_EXPORT char* LibGetLoadFilter(void);
ORV_PLUGIN_EXPORT char* LibGetSaveFilter(void);

#ifdef __cplusplus
}
#endif

/* Four 32-bit fields, then three pointers, in this order. */
#ifdef __cplusplus
static_assert(offsetof(TImageContainer, width) == 0, "TImageContainer layout");
static_assert(offsetof(TImageContainer, height) == 4, "TImageContainer layout");
static_assert(offsetof(TImageContainer, bytesPerLine) == 8, "TImageContainer layout");
static_assert(offsetof(TImageContainer, pixelFormat) == 12, "TImageContainer layout");
static_assert(offsetof(TImageContainer, pixels) == 16, "TImageContainer layout");
static_assert(offsetof(TImageContainer, palette) == 16 + sizeof(void*), "TImageContainer layout");
static_assert(offsetof(TImageContainer, colorSpace) == 16 + 2 * sizeof(void*), "TImageContainer layout");
static_assert(sizeof(TImageContainer) == 16 + 3 * sizeof(void*), "TImageContainer layout");
#else
_Static_assert(offsetof(TImageContainer, pixels) == 16, "TImageContainer layout");
_Static_assert(sizeof(TImageContainer) == 16 + 3 * sizeof(void*), "TImageContainer layout");
#endif

#endif
