/*
 * Creates and keeps one font per style key on a singly linked list, newest key at the front. Font
 * finds a key's node or pushes a new one and builds its font from the spec's face, the style's
 * height and its weight; a node whose font failed is retried in place. Release deletes the fonts
 * but keeps the nodes, and Remake rebuilds every node's font from a new spec.
 */
#include "view/font_cache.h"

#include <string>

#include "content/document.h"

namespace vaelo::view {
namespace {

// The face is read up to its terminator or 31 units, whichever comes first.
void MakeFont(platform::Surface& surface, const FontSpec& spec, FontCacheNode& node) {
    std::u16string face;
    for (int i = 0; i < FontSpec::kFaceUnits - 1 && spec.faceName[i] != 0; ++i)
        face.push_back(spec.faceName[i]);
    // Larger wins over smaller for the size; the bold bit gives the weight.
    const int height = content::StyleFontHeight(node.styleKey, spec.fontSize);
    const int weight = content::StyleWeight(node.styleKey);
    node.font = platform::SurfaceObject(surface, surface.CreateFont(face, height, weight));
}

}  // namespace

platform::ObjectHandle FontCache::Font(platform::Surface& surface, const FontSpec& spec,
                                       std::uint8_t styleKey) {
    // A linear search from the newest node; there is at most one node per key.
    FontCacheNode* node = first_.get();
    while (node && node->styleKey != styleKey) node = node->next.get();
    if (node == nullptr) {
        HeapPtr<FontCacheNode> added = HeapNew<FontCacheNode>();
        // With no memory for a node the cache is left unchanged.
        if (!added) return platform::kNoObject;
        added->styleKey = styleKey;
        added->next = std::move(first_);
        first_ = std::move(added);
        node = first_.get();
        MakeFont(surface, spec, *node);
    } else if (!node->font) {
        MakeFont(surface, spec, *node);
    }
    return node->font.Get();
}

void FontCache::Release() {
    for (FontCacheNode* node = first_.get(); node; node = node->next.get()) node->font.Reset();
}

void FontCache::Remake(platform::Surface& surface, const FontSpec& spec) {
    for (FontCacheNode* node = first_.get(); node; node = node->next.get()) {
        node->font.Reset();
        MakeFont(surface, spec, *node);
    }
}

}  // namespace vaelo::view
