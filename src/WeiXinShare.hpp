#pragma once
// The WeChat share bridge (service tag "WeiXinShare"). The service answers
// with a result text: "OK", "uninstalled" or "tooLowVersion". Where the
// service is missing (the desktop build) the answer is an empty text, at once.

#include <functional>
#include <string>

namespace velmora::WeiXinShare {

inline constexpr const char* kTag = "WeiXinShare";

using ResultCallback = std::function<void(const std::string& result)>;
// The image file by its name in the app's storage ("screenshoot.png").
void share2Friend(const std::string& fileName, ResultCallback callback);
void share2Circle(const std::string& fileName, ResultCallback callback);

}  // namespace velmora::WeiXinShare
