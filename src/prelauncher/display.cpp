/*
 * Builds the spinner from picture nodes and moves it from the caller's agent: a frame listener
 * turns the rings and a half-second interval steps the dots. The function that run() returns
 * shares the stop flag and the dot list with them, and stops both by changing these; it does not
 * remove the listeners.
 */
#include "prelauncher/display.hpp"

#include <memory>
#include <vector>

#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/presentations.hpp"

namespace velmora::prelauncherDisplay {

void Picture::draw(engine::Canvas& canvas, engine::Node&) {
    if (!texture_ || !texture_->ready()) return;
    double w = texture_->width(), h = texture_->height();
    // Drawing from -w/2 to w/2 puts the middle of the texture on the node's position: a width of
    // 100 covers -50 to 50.
    presentations::drawRectWithTexture(canvas, texture_, -w / 2, -h / 2, w / 2, h / 2, 0, 0, w, h);
}

// The node is on no stage yet; the caller adds it.
engine::Node::Ptr newPicture(const std::string& uri, double x, double y) {
    auto node = engine::Node::create();
    node->setPresentation(std::make_shared<Picture>(engine::textures::load(uri)));
    node->setPosition(x, y);
    return node;
}

std::function<void()> run(const engine::Agent::Ptr& agent) {
    display_ex::newBgColorStage();
    auto stage = display_ex::newStage2D();
    auto size = engine::screen::contentSize();
    double cx = size.width / 2, cy = size.height / 2;

    std::vector<engine::Node::Ptr> rings;
    for (const char* uri : {"res://prelauncher/circle1.png", "res://prelauncher/circle2.png",
                            "res://prelauncher/circle3.png"}) {
        rings.push_back(newPicture(uri, cx, cy));
        stage->addChild(rings.back());
    }
    stage->addChild(newPicture("res://prelauncher/loading.png", cx, cy + 80));
    auto dots = std::make_shared<std::vector<engine::Node::Ptr>>();
    for (int i = 1; i <= 3; ++i) {
        auto dot = newPicture("res://prelauncher/point.png", cx + 80 + 16 * i, cy + 80);
        dot->setVisible(false);
        stage->addChild(dot);
        dots->push_back(dot);
    }

    auto stopped = std::make_shared<bool>(false);
    // Only the first two rings turn, in opposite directions; the third stays still.
    std::weak_ptr<engine::Node> first = rings[0], second = rings[1];
    agent->enterFrame.add([stopped, first, second](double time, double) {
        if (*stopped) return;
        if (auto r = first.lock()) r->setRotation(time);
        if (auto r = second.lock()) r->setRotation(-time);
    });
    auto counter = std::make_shared<int>(0);
    // Counts 1, 2 and 3 each show a dot, and count 4 hides them all and starts over, so a round
    // takes 4 × 0.5 = 2 seconds.
    agent->interval(0.5, [dots, counter] {
        *counter += 1;
        if (*counter == 4) {
            for (auto& d : *dots) d->setVisible(false);
            *counter = 0;
        } else if (static_cast<std::size_t>(*counter) <= dots->size()) {
            (*dots)[static_cast<std::size_t>(*counter - 1)]->setVisible(true);
        }
    });
    return [stopped, dots] {
        *stopped = true;
        // With the list empty the interval's bounds check fails, so it touches no dot any more.
        dots->clear();
    };
}

}  // namespace velmora::prelauncherDisplay
