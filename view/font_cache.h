// The fonts a view makes for its styles: one node per style key, newest first, each holding
// the font made from the view's FontSpec for that key's size and weight. Nodes come from the
// platform heap, so a test can make one fail; a font whose creation failed is tried again in
// its own node the next time its key is asked for, so repeated failures cannot make the cache
// grow. The fonts are deleted with the cache.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "view/font_spec.h"
#include "view/heap_object.h"

namespace vaelo::view {

struct FontCacheNode {
    HeapPtr<FontCacheNode> next;
    platform::SurfaceObject font;  // none when its creation failed
    std::uint8_t styleKey = 0;
};

class FontCache {
  public:
    // The font of a style key on `surface`, made from `spec` when the key has none yet;
    // kNoObject when no font can be had (no memory for a node, or the creation failed).
    platform::ObjectHandle Font(platform::Surface& surface, const FontSpec& spec,
                                std::uint8_t styleKey);
    // Deletes every font; the nodes stay and make their fonts again when next asked.
    void Release();
    // Deletes every font and makes it again from `spec`.
    void Remake(platform::Surface& surface, const FontSpec& spec);

    const FontCacheNode* First() const { return first_.get(); }

  private:
    HeapPtr<FontCacheNode> first_;
};

}  // namespace vaelo::view
