#include "app/JpegImage.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

namespace {

// Larger pictures are refused before any pixel memory is taken.
constexpr uint64_t MaxPixels = 64u << 20;

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// decode step, which gives up on the picture.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Warnings (corrupt data, premature end of file) are counted by libjpeg; nothing is printed.
void stayQuiet(j_common_ptr) {}

// Holds only trivially destructible locals, so the jump from jumpBack skips no destructor.
// image belongs to the caller, who drops it when this returns false.
bool decodeInto(jpeg_decompress_struct& info, ErrorTrap& trap, const QByteArray& data, QImage& image)
{
    if (setjmp(trap.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.out_color_space = JCS_RGB;
    if (uint64_t(info.image_width) * info.image_height > MaxPixels)
        return false;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (image.isNull())
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return trap.manager.num_warnings == 0;
}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    trap.manager.output_message = stayQuiet;
    QImage image;
    const bool decoded = decodeInto(info, trap, data, image);
    jpeg_destroy_decompress(&info);
    return decoded ? image : QImage();
}
