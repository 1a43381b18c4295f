#pragma once
// The configuration module: run first. It fixes the content area, makes
// explicitly raised errors show the native error dialog, and sets the update
// server's address. The desktop build's settings (update address, server
// list, font file, news page) come from the packaged "res://launcher/desktop.json",
// then "data://config.json", then the command line.

#include <optional>
#include <string>

namespace velmora::config {

struct Settings {
    std::string updateUrl;      // plain HTTP address of the update server, no path
    std::string serverList;     // URI of the server list file
    std::string font;           // font file for the system fonts; empty: the system CJK font
    std::string newsPage = {};  // the earlier news page's https address; empty (the default): no page
};

// The settings in force (loaded on first use).
const Settings& settings();
// Reads the two settings files; a damaged file is reported and skipped.
void load();
// What the command line gives ("--update-url", "--server-list", "--font"):
// these win over both files, now and at every later load().
void setCommandLine(Settings given);

// The checks the settings files and the command line share: why a value
// cannot serve ("needs an address like http://host:port, not \"ftp://h\""),
// or nothing when it can. A value a settings file gets wrong is named with
// its key in a warning and leaves the setting as it was.
std::optional<std::string> checkUpdateUrl(const std::string& v);
std::optional<std::string> checkServerList(const std::string& v);
std::optional<std::string> checkFont(const std::string& file);

// The configuration module's steps.
void run();
// The variant in the support folder: "fit" mode and an emulated 800 × 480 screen. No module runs it.
void runVariant();

// The update server's base address (`updateUrl`).
const std::string& updateUrl();

}  // namespace velmora::config
