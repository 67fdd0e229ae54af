// Texture uploads.
#include "engine/render/textures.h"

#include "engine/core/log.h"

namespace ff {

// Uploads RGBA images as GL textures and keeps one entry per sprite name. SpriteTextures::get()
// reuses an entry while the sprite's revision matches; otherwise it checks the image with
// usableImage() and uploads it again. A null sprite or unusable image falls back to white(). All
// of this, the SpriteTextures constructor included, needs a current GL context.
GlTexture uploadTexture(const Image& image) {
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLint maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool usableImage(const Image& image) {
    const GLint limit = maxTextureSize();
    // glTexImage2D reads width * height * 4 bytes without knowing the buffer's length, so the size
    // must match exactly: 24 bytes for a 2x3 image.
    return image.width > 0 && image.height > 0 && image.width <= limit && image.height <= limit &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

SpriteTextures::SpriteTextures() {
    Image texel(1, 1);
    texel.rgba = {255, 255, 255, 255};
    white_ = uploadTexture(texel);
}

GLuint SpriteTextures::get(const Sprite* sprite) {
    if (!sprite) return white();
    auto it = entries_.find(sprite->name);
    // A matching entry without a texture is a remembered failure, drawn white until the revision
    // changes.
    if (it != entries_.end() && it->second.revision == sprite->revision)
        return it->second.texture ? it->second.texture.id() : white();
    const Image& image = sprite->image;
    if (!usableImage(image)) {
        // Remembered under this revision, so the warning comes once per sprite version.
        log::warn(
            "sprite \"{}\" cannot be a texture: {}x{} with {} bytes (at most {} px a side, 4 bytes "
            "a "
            "pixel); drawn plain",
            sprite->name, image.width, image.height, image.rgba.size(), maxTextureSize());
        entries_[sprite->name] = Entry{sprite->revision, GlTexture()};
        return white();
    }
    Entry& entry = entries_[sprite->name];
    entry.revision = sprite->revision;
    // The sprite's name stays the key, so a new revision replaces the old texture instead of
    // adding another; ids from earlier calls should not be kept.
    entry.texture = uploadTexture(sprite->image);
    return entry.texture.id();
}

}  // namespace ff
