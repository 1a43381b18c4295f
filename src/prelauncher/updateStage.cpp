#include "prelauncher/updateStage.hpp"

#include <memory>

#include "config.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NativeDialog.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/markup.hpp"

namespace velmora::updateStage {

Updater::Args baseArgs() {
    Updater::Args a;
    a.localDir = "data://cache/";
    a.localStartupDir = "res://";
    a.remoteDir = config::updateUrl();
    a.indexFile = "Velmora.idx";
    a.revisionFile = "Velmora.rev";
    a.localIndexFile = "local.index";
    a.localIndexBackupFile = "local.indexbak";
    return a;
}

std::string indexLine(std::size_t entries, std::size_t toFetch) {
    return std::to_string(toFetch) + " of " + std::to_string(entries) + " files need to be update.";
}

namespace {
void failed(const Stage& stage, const std::string& error) {
    engine::log::print("更新失败 " + error);
    // The text is colour markup ("||" is one bar); the native dialog shows it as it reads.
    std::string text = markup::escape(error) + "||连接网络不成功，是否重试？";
    if (stage.first) text += markup::escape(config::updateUrl());
    engine::dialogs::show("错误", markup::plainText(text), {"重试", "取消"}, [stage](int button) {
        if (button == 0) {
            run(stage);
            return;
        }
        globals().NO_UPDATE = true;
        if (stage.onCancel) stage.onCancel();
    });
}
}  // namespace

void run(Stage stage) {
    auto updater = std::make_shared<Updater>(false);
    Updater::Args args = baseArgs();
    if (stage.configure) stage.configure(args);
    try {
        updater->update(std::move(args), [updater, stage](const Error& err) mutable {
            // The updater is dropped on a later frame, outside its own callback.
            engine::Engine::get().root()->nextTick([updater] {});
            if (err)
                failed(stage, err.text());
            else if (stage.onSuccess)
                stage.onSuccess();
        });
    } catch (const std::exception& e) {
        // A run that raised instead of reporting must not leave the player waiting.
        failed(stage, e.what());
    }
}

}  // namespace velmora::updateStage
