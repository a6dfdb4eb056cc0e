#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// A render target: a texture the renderer and effects draw into.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 0);

    int depth() const { return depth_; }
    const PixelBuffer& pixels() const override { return pixels_; }
    PixelBuffer& pixels() { return pixels_; }

    // The target that immediate-mode drawing and clears go to; none draws nowhere.
    static RenderTexture* active;

    // Temporary targets from the shared pool.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& target);

private:
    int depth_;
    PixelBuffer pixels_;
};

// Hands out temporary targets and takes them back for reuse; counts both so a leak shows.
class RenderTexturePool {
public:
    std::shared_ptr<RenderTexture> get(int width, int height, int depth = 0);
    // Releasing a target the pool did not hand out, or one already released, is logged and ignored.
    void release(const std::shared_ptr<RenderTexture>& target);

    int gets() const { return gets_; }
    int releases() const { return releases_; }
    int outstanding() const { return static_cast<int>(inUse_.size()); }
    // Every target the pool owns, handed out or kept for reuse.
    int held() const { return static_cast<int>(inUse_.size() + free_.size()); }
    void resetCounts() { gets_ = releases_ = 0; }

    static RenderTexturePool& shared();

private:
    std::vector<std::shared_ptr<RenderTexture>> inUse_;
    std::vector<std::shared_ptr<RenderTexture>> free_;
    int gets_ = 0;
    int releases_ = 0;
};

}  // namespace engine
