// One whole update against a real HTTP server from the system's packages
// (busybox httpd) serving a generated update folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Socket.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "prelauncher/update.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace files = engine::files;

// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before a server can read it.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Runs busybox httpd as a child process for the lifetime of the object. The constructor waits
// until the port accepts a connection, and the caller must check ready() before using it.
class BusyboxServer {
public:
    BusyboxServer(const fs::path& root, std::uint16_t port) {
        std::string where = "127.0.0.1:" + std::to_string(port), home = root.string();
        // The pointers refer to where and home, which live until the spawn call has returned. The
        // -f option keeps the server in the foreground, so pid_ stays the process that the
        // destructor has to stop.
        const char* argv[] = {"busybox", "httpd", "-f", "-p", where.c_str(), "-h", home.c_str(), nullptr};
        ok_ = posix_spawnp(&pid_, "busybox", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
        // Ready once it accepts a connection (bounded wait).
        for (int i = 0; ok_ && i < 200 && !ready_; ++i) {
            engine::net::Socket s;
            // At most 200 tries with 10 ms between them, so a server that never comes up costs
            // about two seconds.
            ready_ = s.open() && s.connect("127.0.0.1", port) == engine::net::Socket::ConnectState::Connected;
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~BusyboxServer() {
        // With pid_ still at -1, kill would signal every process it is allowed to reach. The
        // waitpid call then collects the ended child so that it does not stay behind as a zombie.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false, ready_ = false;
};

class UpdateEndToEndTest : public testsupport::EngineFixture {};

TEST_F(UpdateEndToEndTest, ChangedFilesLandInTheCacheAndShadowThePackagedOnes) {
    fs::path site = dataDir() / "site", pkg = dataDir() / "pkg";
    writeFile(site / "Velmora.rev", "3\n");
    // Each file has its own revision, apart from the 3 of the index itself. That is why the text
    // file is stored with .2 at its end. same.png is at revision 1 on both sides and is not on the
    // site at all, so an attempt to fetch it would fail.
    writeFile(site / "Velmora.idx.3", "3 settings/table.json\n1 images/same.png\n2 res/a b.txt\n0 *end*\n");
    writeFile(site / "settings/table.json.3", "{\"v\":3}");
    writeFile(site / "res/a b.txt.2", "spaced");
    writeFile(pkg / "Velmora.idx", "1 settings/table.json\n1 images/same.png\n0 *end*\n");
    writeFile(pkg / "local.index", "1 settings/table.json\n1 images/same.png\n1 Velmora.idx\n0 *end*\n");
    writeFile(pkg / "settings/table.json", "{\"v\":1}");
    files::setResRoot(pkg);

    std::uint16_t port = testsupport::closedPort();
    BusyboxServer server(site, port);
    ASSERT_TRUE(server.ready()) << "busybox httpd did not start (tools/setup installs busybox)";

    velmora::Updater updater(false);
    velmora::Updater::Args a;
    a.localDir = "data://cache/";
    a.remoteDir = "http://127.0.0.1:" + std::to_string(port);
    a.indexFile = "Velmora.idx";
    a.revisionFile = "Velmora.rev";
    a.localIndexFile = "local.index";
    a.localIndexBackupFile = "local.indexbak";
    // Empty until the updater reports back. An Error that tests false then means success.
    std::optional<velmora::Error> result;
    updater.update(a, [&](const velmora::Error& e) { result = e; });
    for (int i = 0; i < 3000 && !result; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result) << result->text();
    EXPECT_EQ(files::read("data://cache/settings/table.json").value_or(""), "{\"v\":3}");
    EXPECT_FALSE(files::exists("data://cache/images/same.png"));
    EXPECT_EQ(files::read("data://cache/res/a b.txt").value_or(""), "spaced");  // its address percent-encoded

    velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
    velmora::resourceFilter::install();
    EXPECT_EQ(files::read(engine::resolveResourcePath("res://settings/table.json")).value_or(""), "{\"v\":3}");
}

}  // namespace
