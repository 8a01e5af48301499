#include "engine/log.h"
#include "engine/resources.h"

namespace eng {

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    Texture* texture = nullptr;
    if (auto bytes = Files::get().readBytes(file)) {
        texture = decodePng(*bytes, file);
        if (!texture) logLine("texture: " + file + " is not a decodable PNG; using a placeholder");
    } else {
        logLine("texture: " + file + " is missing; using a placeholder");
    }
    if (!texture) texture = Texture::placeholder();
    // Failures are cached too, so each bad name is logged once.
    texture->retain();
    textures_.emplace(file, texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

}  // namespace eng
