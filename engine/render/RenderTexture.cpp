/*
 * Keeps render targets and the shared pool that lends them out. A target moves from `free_` to
 * `inUse_` when handed out and back again on release, so it sits in one list at a time and is
 * reused rather than allocated anew.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

RenderTexture* RenderTexture::active = nullptr;

// The Texture base is built first, so `pixels_` takes the already clamped `width_` and `height_`.
RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture(std::max(0, width), std::max(0, height)), depth_(depth), pixels_(width_, height_) {
    wrapMode = TextureWrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth) {
    return RenderTexturePool::shared().get(width, height, depth);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& target) {
    RenderTexturePool::shared().release(target);
}

RenderTexturePool& RenderTexturePool::shared() {
    static RenderTexturePool pool;
    return pool;
}

std::shared_ptr<RenderTexture> RenderTexturePool::get(int width, int height, int depth) {
    ++gets_;
    // Size and depth must all match exactly; a larger free target is not used.
    auto it = std::find_if(free_.begin(), free_.end(), [&](const auto& t) {
        return t->width() == width && t->height() == height && t->depth() == depth;
    });
    std::shared_ptr<RenderTexture> target;
    if (it != free_.end()) {
        target = *it;
        free_.erase(it);
        // A reused target still holds its last picture, which would show through an effect that
        // does not cover every pixel.
        target->pixels().fill(Color::clear());
    } else {
        target = std::make_shared<RenderTexture>(width, height, depth);
    }
    inUse_.push_back(target);
    return target;
}

void RenderTexturePool::release(const std::shared_ptr<RenderTexture>& target) {
    auto it = std::find(inUse_.begin(), inUse_.end(), target);
    if (!target || it == inUse_.end()) {
        Log::warning("render target released that is not a held temporary");
        return;
    }
    ++releases_;
    // `active` is a plain pointer, so drawing would otherwise go on into a target that may now be
    // lent to someone else.
    if (RenderTexture::active == target.get()) RenderTexture::active = nullptr;
    free_.push_back(*it);
    inUse_.erase(it);
}

}  // namespace engine
