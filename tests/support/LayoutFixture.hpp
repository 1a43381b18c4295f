#pragma once
// Real layout documents written from compact descriptions of their members,
// with placeholder images and sprite sheets, so that tests and screens run on
// files the real converter reads: property lists of version 4 and up (XML or
// binary) and of the older form.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.hpp"

namespace testsupport::layoutfixture {

using Frame = std::pair<std::string, std::string>;  // sheet ("" for an image file), frame or image

struct Member {
    std::string kind;                         // editor class: "CCSprite", "CCMenuItemImage", "CCBFile", ...
    std::string name;                         // member name; "" writes an empty one
    bool unnamed = false;                     // writes no member name at all
    std::string customClass;                  // "" for none
    std::array<double, 3> position{0, 0, 0};  // x, y, position type
    std::array<double, 3> size{0, 0, 0};      // width, height, size type
    std::array<double, 2> anchor{0.5, 0.5};   // from the bottom-left corner, y upward
    double rotation = 0;                      // degrees
    std::array<double, 2> scale{1, 1};
    bool visible = true;
    bool ignoreAnchor = false;  // older documents: writes isRelativeAnchorPoint as its opposite
    // Frame properties in order. In the older form a frame property P is
    // written as P = frame, and a non-empty sheet as "spriteFramesFile".
    std::vector<std::pair<std::string, Frame>> frames;
    std::string selector;                                       // a button's block selector
    std::vector<std::pair<std::string, engine::Value>> props;   // further properties, as written
    std::vector<std::pair<std::string, engine::Value>> custom;  // custom properties
    std::vector<Member> children;
};

struct Resolution {
    std::string name;
    double width = 0, height = 0;
};

struct SheetFrame {
    std::string name;
    int width = 0, height = 0;
};
struct Sheet {
    std::string uri;  // the description; the texture is its path with ".png"
    std::vector<SheetFrame> frames;
};
struct Picture {
    std::string uri;
    int width = 0, height = 0;
};

struct Document {
    int fileVersion = 5;                     // below 4: the older form
    std::vector<Resolution> resolutions;     // version 4 and up
    double stageWidth = 0, stageHeight = 0;  // the older form
    Member root;
};

// The document as a property-list value, in the form its version asks for.
engine::Value toValue(const Document& doc);
// Property-list texts of a value (dictionaries in insertion order; a table
// with only a list part, or an empty one, is an array).
std::string xmlPlist(const engine::Value& v);
std::string binaryPlist(const engine::Value& v);

// Writes the document to uri (XML, or binary when `binary`); false on failure.
bool writeDocument(const Document& doc, const std::string& uri, bool binary = false);
// A w × h placeholder PNG: a solid colour chosen from the path, with a darker border.
bool writePicture(const Picture& p);
// A sheet description (frames side by side) and its texture beside it.
bool writeSheet(const Sheet& s);

// The compact description in JSON (see tools/layout-fixture/main.cpp).
Member memberFromJson(const engine::Value& v);
Document documentFromJson(const engine::Value& v);
std::vector<Picture> picturesFromJson(const engine::Value& v);
std::vector<Sheet> sheetsFromJson(const engine::Value& v);

// Writes everything a description names under "res://": "documents" (each a
// document with its "uri", and "binary": a second URI for a binary copy),
// "pictures" and "sheets". Returns what failed, empty on success.
std::string writeFromJson(const engine::Value& description);

}  // namespace testsupport::layoutfixture
