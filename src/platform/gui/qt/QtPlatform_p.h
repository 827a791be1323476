// Entry points of the Qt backend that the toolkit-free part of the library calls.
//
// This file is not part of the API. It exists purely as an implementation detail, and it names
// no Qt type so that files outside gui/qt may include it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "orvex/platform/core/Types.h"

namespace ox {
class TBitmap;
class TPlatform;
}  // namespace ox

namespace ox::qt {

// Makes the Qt platform, starting a QApplication when the program has none.
std::unique_ptr<TPlatform> CreateQtPlatform();

// Image files through Qt's codecs; these work without any platform installed.
void SaveBitmapFile(const TBitmap& bitmap, const String& path);
void LoadBitmapFile(TBitmap& bitmap, const String& path);
// False, with the bitmap untouched, when the bytes are no picture Qt reads or it is too large.
bool DecodeBitmapBytes(TBitmap& bitmap, const std::uint8_t* data, std::size_t size);

}  // namespace ox::qt
