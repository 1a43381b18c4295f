#pragma once
// The host game-data service the stand-alone tutorial interpreter works on:
// an in-game data record, unlocked functions, towers' highest grades and
// enabled heroes, kept in memory and saved whole as JSON to a data:// file.

#include <map>
#include <set>
#include <string>

#include "engine/Value.hpp"

namespace engine {

class GameData {
public:
    explicit GameData(std::string file = "data://gamedata.json") : file_(std::move(file)) {}

    // The in-game record (keys such as "game_process_index" and "currHeroid").
    Value inGameData() const { return record_; }
    void setInGameData(const Value& key, const Value& value) { record_.set(key, value); }
    void unlockFunction(long long id) { functions_.insert(id); }
    bool functionUnlocked(long long id) const { return functions_.count(id) > 0; }
    void setTowerMaxGrade(long long tower, long long grade) { towers_[tower] = grade; }
    // 0 for a tower never set.
    long long towerMaxGrade(long long tower) const;
    void enableHero(long long id) { heroes_.insert(id); }
    bool heroEnabled(long long id) const { return heroes_.count(id) > 0; }
    // Writes everything to the file; false when it cannot be written.
    bool save() const;
    // Reads what save wrote; a missing or damaged file leaves the data empty and answers false.
    bool load();
    const std::string& file() const { return file_; }

private:
    std::string file_;
    Value record_ = Value::table();
    std::set<long long> functions_, heroes_;
    std::map<long long, long long> towers_;
};

}  // namespace engine
