#pragma once
// The guard over app-wide named values: creating a name that does not exist
// yet prints "Warning: writing global variant " + name; assigning an existing
// one, and reading, print nothing. A module opts out by writing through the
// view that disableInThisModule() gives it. (The client's typed app-wide
// values live in velmora::globals; this table is for values named at run time.)

#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace velmora::globalAlert {

class View {
public:
    explicit View(bool alert) : alert_(alert) {}
    engine::Value get(std::string_view name) const;
    bool has(std::string_view name) const;
    void set(std::string_view name, engine::Value v) const;  // nil removes the name
    void remove(std::string_view name) const { set(name, engine::Value()); }

private:
    bool alert_;
};

// The guarded view every module uses by default.
const View& globals();
// A view that reads and writes the table directly, without the warning.
View disableInThisModule();
// The global table itself (string keys).
engine::Value table();

}  // namespace velmora::globalAlert
