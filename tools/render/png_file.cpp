#include "tools/render/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <string_view>

#include "tools/book/output_file.h"

namespace vaelo::tools {

bool WritePngFile(const QImage& image, const std::string& path, std::string* error) {
    // Encoded in memory first, so that the file is written by the rules every -o keeps.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error) *error = path + ": the image could not be encoded as PNG";
        return false;
    }
    return booktool::WriteOutputFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                                     error);
}

}  // namespace vaelo::tools
