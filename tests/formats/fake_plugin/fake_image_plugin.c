/* Fake image plug-ins for the tests of the plug-in host, written in C against the plug-in
 * interface. One source gives several libraries (FAKE_VARIANT):
 *   1 full:       reads *.fake and *.fakeq, writes *.fake;
 *   2 no free:    reads and writes *.nofree but has no LibFreeImage (never kept);
 *   3 load only:  reads *.fakex and *.fake_2 (no save entry point, no save filter);
 *   4 save only:  writes *.fakes (no load entry point);
 *   5 free only:  LibFreeImage and filters alone (never kept).
 *
 * A file read by the fake plug-in describes the container to return, as one line of numbers
 * and words: "format width height bytesPerLine code space flags", where bytesPerLine 0 means
 * the natural length and −1 the natural length with the rows stored bottom-up in memory, code is
 * returned as it is (0: the container is filled), space is "-", "YCbCr" or "Lab", and flags
 * holds letters: 'p' a palette, 'n' no pixels, 'c' the space text through the program's buffer.
 * Sample s of pixel (x, y) is (x·40 + y·70 + s·90 + 5) mod 256 for 8-bit samples and that value
 * × 257 + ((x + y + s) mod 3 − 1) × 100 for 16-bit ones; the palette maps i to (255 − i, i, 128).
 *
 * A save writes "W H F BPL EXT\n" and then each row's w × samples bytes. The environment
 * variable FAKE_SAVE_CODE, when set, is returned instead.
 *
 * fakeLoadCalls(), fakeFreeCalls() and fakeSaveCalls() count the calls. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/image_plugin_abi.h"

static int loadCalls, freeCalls, saveCalls;

ORV_PLUGIN_EXPORT int fakeLoadCalls(void) { return loadCalls; }
ORV_PLUGIN_EXPORT int fakeFreeCalls(void) { return freeCalls; }
ORV_PLUGIN_EXPORT int fakeSaveCalls(void) { return saveCalls; }

#if FAKE_VARIANT == 1
static char loadFilter[] = "Fake pictures (*.fake;*.fakeq)|*.fake;*.fakeq";
static char saveFilter[] = "Fake pictures (*.fake)|*.fake";
#elif FAKE_VARIANT == 2
static char loadFilter[] = "No free|*.nofree";
static char saveFilter[] = "No free|*.nofree";
#elif FAKE_VARIANT == 3
static char loadFilter[] = "Load only|*.fakex;*.fake_2";
#elif FAKE_VARIANT == 4
static char saveFilter[] = "Save only|*.fakes";
#elif FAKE_VARIANT == 5
static char loadFilter[] = "Free only|*.freeonly";
#endif

#if FAKE_VARIANT != 4 && FAKE_VARIANT != 5
static char lab[] = "Lab";
static char ycbcr[] = "YCbCr";

/* Per container, the block the pixel pointer lies in. */
typedef struct {
    void* block;
    uint8_t* palette;
} Allocation;

static Allocation lastAllocation;

ORV_PLUGIN_EXPORT int LibLoadImage(char* fileName, char* extension, TImageContainer* image)
{
    (void)extension;
    ++loadCalls;
    FILE* f = fopen(fileName, "r");
    if (!f) return ORV_PLUGIN_CANNOT_OPEN;
    int format = 0, width = 0, height = 0, bytesPerLine = 0, code = 0;
    char space[16] = "-", flags[16] = "-";
    const int n = fscanf(f, "%i %d %d %d %d %15s %15s", &format, &width, &height, &bytesPerLine, &code, space, flags);
    fclose(f);
    if (n < 5) return ORV_PLUGIN_BAD_DATA;
    if (code != 0) return code;

    const int samples = format == 33 ? 1 : (format & 15);
    const int sampleBytes = (format >> 4) == 1 ? 2 : 1;
    const int natural = width * samples * sampleBytes;
    const int upward = bytesPerLine == -1;
    const int stride = (bytesPerLine == 0 || upward) ? natural : bytesPerLine;
    const size_t size = (size_t)(stride > 0 ? stride : natural) * (size_t)(height > 0 ? height : 1) + 16;
    uint8_t* block = calloc(1, size);
    if (!block) return ORV_PLUGIN_BAD_DATA;
    for (int y = 0; y < height && stride >= natural; ++y) {
        uint8_t* row = block + (size_t)(upward ? height - 1 - y : y) * (size_t)stride;
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s) {
                const int v = (x * 40 + y * 70 + s * 90 + 5) % 256;
                if (sampleBytes == 1) {
                    row[x * samples + s] = (uint8_t)v;
                } else {
                    int w = v * 257 + ((x + y + s) % 3 - 1) * 100;
                    if (w < 0) w = 0;
                    if (w > 65535) w = 65535;
                    const uint16_t w16 = (uint16_t)w;
                    memcpy(row + 2 * (x * samples + s), &w16, 2);
                }
            }
    }
    uint8_t* palette = NULL;
    if (strchr(flags, 'p')) {
        palette = malloc(768);
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = (uint8_t)(255 - i);
            palette[3 * i + 1] = (uint8_t)i;
            palette[3 * i + 2] = 128;
        }
    }
    lastAllocation.block = block;
    lastAllocation.palette = palette;
    image->width = width;
    image->height = height;
    image->bytesPerLine = upward ? -natural : stride;
    image->pixelFormat = format;
    image->pixels = strchr(flags, 'n') ? NULL : (upward ? block + (size_t)(height - 1) * (size_t)natural : block);
    image->palette = palette;
    if (strcmp(space, "-") != 0) {
        if (strchr(flags, 'c')) strncpy(image->colorSpace, space, ORV_COLOR_SPACE_BUFFER - 1);
        else image->colorSpace = strcmp(space, "Lab") == 0 ? lab : ycbcr;
    }
    return 0;
}

ORV_PLUGIN_EXPORT char* LibGetLoadFilter(void) { return loadFilter; }
#endif

#if FAKE_VARIANT == 1 || FAKE_VARIANT == 2 || FAKE_VARIANT == 4
ORV_PLUGIN_EXPORT int LibSaveImage(char* fileName, char* extension, TImageContainer* image)
{
    ++saveCalls;
    const char* forced = getenv("FAKE_SAVE_CODE");
    if (forced && *forced) return atoi(forced);
    if (image->pixelFormat != ORV_PIXELS_RGB8 && image->pixelFormat != ORV_PIXELS_PALETTE8)
        return ORV_PLUGIN_BAD_PIXEL_FORMAT;
    if (image->colorSpace == NULL || image->colorSpace[0] != '\0') return 99;
    FILE* f = fopen(fileName, "wb");
    if (!f) return ORV_PLUGIN_CANNOT_OPEN;
    const int samples = image->pixelFormat == ORV_PIXELS_RGB8 ? 3 : 1;
    fprintf(f, "%d %d %d %d %s\n", image->width, image->height, image->pixelFormat, image->bytesPerLine, extension);
    for (int y = 0; y < image->height; ++y)
        fwrite((const uint8_t*)image->pixels + (ptrdiff_t)y * image->bytesPerLine, 1, (size_t)(image->width * samples), f);
    return fclose(f) == 0 ? 0 : ORV_PLUGIN_CANNOT_CLOSE;
}

ORV_PLUGIN_EXPORT char* LibGetSaveFilter(void) { return saveFilter; }
#endif

#if FAKE_VARIANT != 2
ORV_PLUGIN_EXPORT int LibFreeImage(TImageContainer* image)
{
    ++freeCalls;
#if FAKE_VARIANT != 4 && FAKE_VARIANT != 5
    free(lastAllocation.block);
    free(lastAllocation.palette);
    lastAllocation.block = NULL;
    lastAllocation.palette = NULL;
#endif
    image->pixels = NULL;
    return 0;
}
#endif

#if FAKE_VARIANT == 5
ORV_PLUGIN_EXPORT char* LibGetLoadFilter(void) { return loadFilter; }
#endif
