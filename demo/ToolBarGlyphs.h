// The tool bar's images, drawn in code (16 x 16, transparent around the drawing): mid-tone
// strokes with light fills, so they read on the light and the dark styles alike.
#pragma once
#include <memory>

namespace ox {
class TBitmap;
}

namespace ox::demo {

enum class TToolGlyph { tgExit, tgPreview, tgCut, tgCopy, tgPaste, tgInspector, tgAbout };

std::unique_ptr<TBitmap> MakeToolGlyph(TToolGlyph glyph);

}  // namespace ox::demo
