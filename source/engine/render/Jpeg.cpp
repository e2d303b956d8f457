#include "engine/render/Jpeg.h"

#include "base/MemoryManager.h"
#include "engine/core/Console.h"
#include "engine/render/Texture.h"
#include "platform/files/FileIo.h"
#include "platform/os/MessageBox.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace
{

// libjpeg's standard error manager with a way back into the loader.
struct cJpegErrorManager
{
    jpeg_error_mgr standard; // first: libjpeg's pointer to it is a pointer to the whole record
    std::jmp_buf jumpPoint;
};

cJpegErrorManager* ErrorManagerOf(j_common_ptr info)
{
    return reinterpret_cast<cJpegErrorManager*>(info->err);
}

// The decoder's warnings (a file cut short among them): the box, and the picture is used as decoded.
void JpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    platform::ShowMessageBox("JPEG Error", text);
}

// A fatal error: the message in a box, then back to the jump point of the loader.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    platform::ShowMessageBox("JPEG Fatal Error", text);
    std::longjmp(ErrorManagerOf(info)->jumpPoint, 1);
}

void JpegPutRGBScanline(const JSAMPLE* row, unsigned char* out, int width)
{
    std::memcpy(out, row, static_cast<std::size_t>(width) * 3);
}

void JpegPutGrayScanline(const JSAMPLE* row, unsigned char* out, int width)
{
    for (int x = 0; x < width; ++x)
    {
        out[x * 3] = row[x];
        out[x * 3 + 1] = row[x];
        out[x * 3 + 2] = row[x];
    }
}

void LogJpegProblem(const char* format, const char* path)
{
    char text[FormatBufferSize];
    FormatBuffer(text, format, path);
    cConsole::Log(text, 0, "", "");
}

// Decodes the open file. The error exit jumps back into this function, so it holds no object with a
// destructor, and what it changes after the jump point is volatile.
unsigned char* DecodeJpeg(std::FILE* file, const char* path, int* width, int* height)
{
    jpeg_decompress_struct info;
    cJpegErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.output_message = JpegOutputMessage;
    errors.standard.error_exit = JpegErrorExit;
    unsigned char* volatile picture = nullptr;

    if (setjmp(errors.jumpPoint) != 0)
    {
        jpeg_destroy_decompress(&info);
        MemFree(picture);
        *width = 0;
        *height = 0;
        return nullptr;
    }

    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (info.image_width > static_cast<JDIMENSION>(cTexture::MaxSize) ||
        info.image_height > static_cast<JDIMENSION>(cTexture::MaxSize))
    {
        LogJpegProblem("JPEG :\n%s is larger than a texture can be\n", path);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);

    const int outputWidth = static_cast<int>(info.output_width);
    const int outputHeight = static_cast<int>(info.output_height);
    const int rowBytes = outputWidth * 3;
    picture = static_cast<unsigned char*>(MemAlloc(rowBytes * outputHeight, __FILE__, __LINE__));
    // Rows that are not converted (neither colour nor grey) stay black.
    if (info.output_components != 3 && info.output_components != 1)
        std::memset(picture, 0, static_cast<std::size_t>(rowBytes) * outputHeight);
    *width = outputWidth;
    *height = outputHeight;

    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
    {
        jpeg_read_scanlines(&info, row, 1);
        unsigned char* out = picture + static_cast<std::size_t>(info.output_scanline - 1) * rowBytes;
        if (info.output_components == 3)
            JpegPutRGBScanline(row[0], out, outputWidth);
        else if (info.output_components == 1)
            JpegPutGrayScanline(row[0], out, outputWidth);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

} // namespace

unsigned char* JpegFileToRGB(int* width, int* height, cString path)
{
    *width = 0;
    *height = 0;
    std::FILE* file = platform::OpenFileForReading(path);
    if (file == nullptr)
    {
        LogJpegProblem("JPEG :\nCan't open %s\n", path);
        return nullptr;
    }
    unsigned char* picture = DecodeJpeg(file, path, width, height);
    std::fclose(file);
    return picture;
}
