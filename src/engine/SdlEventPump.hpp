#pragma once
// Turns SDL's events into the client's touch and key events. Mouse button 1
// and the first finger are touch 1; later fingers take the next free index.

#include <SDL2/SDL.h>

#include <map>
#include <string>

namespace engine {

class SdlEventPump {
public:
    // Window size in the units SDL reports mouse positions in, and the view size.
    void setSizes(int windowW, int windowH, int viewW, int viewH);
    // False for a quit request.
    bool handle(const SDL_Event& e);
    // Polls every pending event; false once a quit was asked for.
    bool pumpAll();

    static std::string keyName(SDL_Keycode key);
    // In a window, typing and clicks on text-entry fields go to them.
    void routeToTextEntry(bool on) { fields_ = on; }
    // Whether the window has been shown on the screen (mapped or exposed).
    bool windowShown() const { return shown_; }

private:
    void touch(int index, int phase, double x, double y);
    int indexFor(SDL_FingerID id, bool create);
    int windowW_ = 960, windowH_ = 640, viewW_ = 960, viewH_ = 640;
    bool mouseDown_ = false;
    bool fields_ = false;
    bool shown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
