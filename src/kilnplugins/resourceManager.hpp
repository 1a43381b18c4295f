#pragma once
// The texture load chain: single textures for screens and widgets, first
// downloading a file the local update index does not list, and a budget of
// loaded texture size that releases the texture requested least often.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Texture.hpp"

namespace velmora::resourceManager {

inline constexpr double kMaxKB = 300000;

using OnLoad = std::function<void(const engine::Texture::Ptr&)>;

// Downloads the file when needed, loads the texture and calls onLoad with it
// once it is loaded (also when it failed to load, then with size 0); the
// request is counted in the budget. Without onLoad nothing is counted.
void addToImageLoadChain(const std::string& path, OnLoad onLoad = {});
// The same for a sprite sheet given by its image path: a missing sheet
// downloads the image, then the ".plist" description.
void addToPlistLoadChain(const std::string& path, OnLoad onLoad = {});
// Unloads the texture of path at once; its count and size stay in the budget.
void releaseRes(const std::string& path);

// The budget: the sum of counted texture sizes in KB, and a texture's count
// (0 when it is not counted).
double totalKB();
int count(const engine::Texture::Ptr& texture);
std::size_t counted();
// The maximum in KB (kMaxKB unless a test or tool sets a smaller one).
void setMaxKB(double kb);

}  // namespace velmora::resourceManager
