// A painted image written as a PNG file through the book tool's one writer for -o.
#pragma once

#include <string>

class QImage;

namespace vaelo::tools {

// False with the reason in *error when the image could not be encoded or written.
bool WritePngFile(const QImage& image, const std::string& path, std::string* error);

}  // namespace vaelo::tools
