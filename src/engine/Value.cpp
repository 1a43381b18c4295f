/*
 * Implements a dynamically typed value and the table it can hold. Value checks its type tag and
 * passes table operations on to the shared Table, so copies of a value see the same contents. A
 * Table keeps keys 1 to n in list_ and other keys in hash_, a vector of pairs that is scanned
 * while short and looked up through index_ once long. Equality, hashing and key normalising all
 * use realIsInteger, so that 2 and 2.0 name one entry. Erased pairs leave empty slots behind until
 * compact() removes them.
 */
#include "engine/Value.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/NumberText.hpp"

namespace engine {

const std::string& Value::emptyString() {
    static const std::string s;
    return s;
}

namespace {

// A real that holds a whole number compares and hashes like that integer.
bool realIsInteger(double d, std::int64_t& out) {
    // The range runs from -2^63, which fits, to 2^63, which does not; casting a double outside it
    // would be undefined. 3.0 passes and gives 3, while 3.5, NaN and the infinities fail and leave
    // out untouched.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        return false;
    out = static_cast<std::int64_t>(d);
    return true;
}
}  // namespace

Value::Value(TablePtr t) {
    // A null pointer gives a default value, so a value made here with type Table has a pointer
    // that get and set can follow without a check.
    if (t) {
        type_ = Type::Table;
        ptr_ = std::move(t);
    }
}

Value::Value(FunctionPtr f) {
    if (f) {
        type_ = Type::Function;
        ptr_ = std::move(f);
    }
}

Value::Value(ObjectPtr o) {
    if (o) {
        type_ = Type::Object;
        ptr_ = std::move(o);
    }
}

std::shared_ptr<void> Value::newString(std::string_view s) {
    return std::allocate_shared<std::string>(pool::Allocator<std::string>(), s);
}

std::shared_ptr<void> Value::newString(std::string&& s) {
    return std::allocate_shared<std::string>(pool::Allocator<std::string>(), std::move(s));
}

Value Value::table() { return Value(std::allocate_shared<Table>(pool::Allocator<Table>())); }

Value Value::list(std::initializer_list<Value> items) {
    auto t = std::allocate_shared<Table>(pool::Allocator<Table>());
    for (const auto& v : items) t->push(v);
    return Value(std::move(t));
}

Value Value::function(std::function<Value(std::span<const Value>)> fn) {
    return Value(std::make_shared<Function>(Function{std::move(fn)}));
}

const char* Value::typeName() const {
    switch (type_) {
        case Type::Nil: return "nil";
        case Type::Boolean: return "boolean";
        case Type::Integer:
        case Type::Real: return "number";
        case Type::String: return "string";
        case Type::Table: return "table";
        case Type::Function: return "function";
        case Type::Object: return "userdata";
    }
    return "nil";
}

double Value::asNumber(double fallback) const {
    // Integers beyond 2^53 may be rounded, as a double has 53 bits of precision.
    if (type_ == Type::Integer) return static_cast<double>(intBits());
    if (type_ == Type::Real) return realBits();
    return fallback;
}

std::int64_t Value::asInt(std::int64_t fallback) const {
    if (type_ == Type::Integer) return intBits();
    // Rounds down, not towards zero: 2.7 gives 2 and -2.5 gives -3. The limit lies just inside
    // 2^63, so the cast cannot overflow.
    if (type_ == Type::Real && std::isfinite(realBits()) && std::fabs(realBits()) < 9.2e18)
        return static_cast<std::int64_t>(std::floor(realBits()));
    return fallback;
}

TablePtr Value::asTable() const { return type_ == Type::Table ? std::static_pointer_cast<Table>(ptr_) : nullptr; }

FunctionPtr Value::asFunction() const {
    return type_ == Type::Function ? std::static_pointer_cast<Function>(ptr_) : nullptr;
}

ObjectPtr Value::asObject() const { return type_ == Type::Object ? std::static_pointer_cast<Object>(ptr_) : nullptr; }

Value Value::get(const Value& key) const {
    // Reading from a value that is no table gives nil, whereas set and push throw.
    if (type_ != Type::Table) return {};
    return static_cast<const Table*>(ptr_.get())->get(key);
}

void Value::set(const Value& key, Value v) const {
    if (type_ != Type::Table) throw std::logic_error(std::string("attempt to index a ") + typeName() + " value");
    static_cast<Table*>(ptr_.get())->set(key, std::move(v));
}

std::size_t Value::length() const {
    if (type_ == Type::Table) return static_cast<const Table*>(ptr_.get())->length();
    if (type_ == Type::String) return asString().size();
    return 0;
}

void Value::push(Value v) const {
    if (type_ != Type::Table) throw std::logic_error(std::string("attempt to index a ") + typeName() + " value");
    static_cast<Table*>(ptr_.get())->push(std::move(v));
}

Value Value::call(std::span<const Value> args) const {
    if (type_ != Type::Function) throw std::logic_error(std::string("attempt to call a ") + typeName() + " value");
    return static_cast<const Function*>(ptr_.get())->call(args);
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) {
        if (type_ == Type::Integer && o.type_ == Type::Integer) return intBits() == o.intBits();
        if (type_ == Type::Real && o.type_ == Type::Real) return realBits() == o.realBits();
        std::int64_t i = 0;
        double r = type_ == Type::Real ? realBits() : o.realBits();
        std::int64_t other = type_ == Type::Integer ? intBits() : o.intBits();
        // The real is turned into an integer, not the other way round: as doubles,
        // 9007199254740993 and 9007199254740992.0 would compare equal.
        return realIsInteger(r, i) && i == other;
    }
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Nil: return true;
        case Type::Boolean: return intBits() == o.intBits();
        case Type::String: return ptr_ == o.ptr_ || asString() == o.asString();
        default: return ptr_ == o.ptr_;
    }
}

std::size_t Value::hash() const {
    switch (type_) {
        case Type::Nil: return 0;
        case Type::Boolean: return intBits() ? 1 : 2;
        case Type::Integer: return std::hash<std::int64_t>()(intBits());
        case Type::Real: {
            std::int64_t i = 0;
            // Must agree with operator==: 1 and 1.0 are equal, so they need the same hash.
            if (realIsInteger(realBits(), i)) return std::hash<std::int64_t>()(i);
            return std::hash<double>()(realBits());
        }
        case Type::String: return std::hash<std::string>()(asString());
        default: return std::hash<const void*>()(ptr_.get());
    }
}

std::string Value::toString() const {
    char buf[64];
    switch (type_) {
        case Type::Nil: return "nil";
        case Type::Boolean: return intBits() ? "true" : "false";
        case Type::Integer: return std::to_string(intBits());
        case Type::Real: {
            std::int64_t i = 0;
            // A whole real keeps its fraction digit, so 3.0 prints as 3.0 and the integer 3 as 3.
            // From 1e15 up numberText takes over, which also keeps this text far below the
            // buffer's size.
            if (realIsInteger(realBits(), i) && std::fabs(realBits()) < 1e15) {
                std::snprintf(buf, sizeof buf, "%.1f", realBits());
                return buf;
            }
            return numberText(realBits());
        }
        case Type::String: return asString();
        case Type::Table: std::snprintf(buf, sizeof buf, "table: %p", ptr_.get()); return buf;
        case Type::Function: std::snprintf(buf, sizeof buf, "function: %p", ptr_.get()); return buf;
        case Type::Object:
            std::snprintf(buf, sizeof buf, ": %p", ptr_.get());
            return static_cast<const Object*>(ptr_.get())->typeName() + buf;
    }
    return "nil";
}

// ---- Table ----

Value Value::getText(std::string_view key) const {
    if (type_ != Type::Table) return {};
    return static_cast<const Table*>(ptr_.get())->getText(key);
}

Value Table::normaliseKey(const Value& key) {
    if (key.isReal()) {
        std::int64_t i = 0;
        // sameKey treats an integer and a real as different keys, so whole reals must become
        // integers before a lookup or a store.
        if (realIsInteger(key.asNumber(), i)) return Value(static_cast<long long>(i));
    }
    return key;
}

bool Table::sameKey(const Value& a, const Value& b) {
    // Stricter than operator==, which lets 1 equal 1.0; this suffices for keys that went through
    // normaliseKey.
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case Value::Type::Nil: return true;
        case Value::Type::Boolean:
        case Value::Type::Integer: return a.intBits() == b.intBits();
        case Value::Type::Real: return a.realBits() == b.realBits();
        case Value::Type::String: return a.ptr_ == b.ptr_ || a.asString() == b.asString();
        default: return a.ptr_ == b.ptr_;
    }
}

void Table::indexIfLarge() const {
    if (index_ || hash_.size() <= kScanLimit) return;
    // Maps each key to its slot number in hash_, so whatever moves slots must drop or rebuild it.
    // Lookups on a const table can come here, so reading may write index_.
    index_ = std::make_unique<Index>(hash_.size() * 2);
    for (std::size_t i = 0; i < hash_.size(); ++i)
        if (!hash_[i].first.isNil()) index_->emplace(hash_[i].first, i);
}

std::size_t Table::find(const Value& key) const {
    indexIfLarge();
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? kAbsent : it->second;
    }
    // An erased slot has a nil key, which a nil argument would match, so get and set turn nil away
    // before they call this.
    for (std::size_t i = 0; i < hash_.size(); ++i)
        if (sameKey(hash_[i].first, key)) return i;
    return kAbsent;
}

std::size_t Table::findText(std::string_view key) const {
    indexIfLarge();
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? kAbsent : it->second;
    }
    for (std::size_t i = 0; i < hash_.size(); ++i) {
        const Value& k = hash_[i].first;
        if (k.isString() && k.asString() == key) return i;
    }
    return kAbsent;
}

void Table::erase(std::size_t slot) {
    // The index entry goes first, while the slot still has its key. The slot itself stays, because
    // closing the gap would shift the slot numbers in index_; compact() does that later.
    if (index_) index_->erase(hash_[slot].first);
    hash_[slot] = {Value(), Value()};
    ++removed_;
}

void Table::append(Value key, Value v) {
    // The size before the push is the slot the pair is about to take.
    if (index_) index_->emplace(key, hash_.size());
    hash_.emplace_back(std::move(key), std::move(v));
}

Value Table::get(const Value& rawKey) const {
    const Value* key = &rawKey;
    Value normalised;
    if (rawKey.isReal()) {
        normalised = normaliseKey(rawKey);
        key = &normalised;
    }
    if (key->isInteger()) {
        std::int64_t i = key->intBits();
        // Key 1 is list_[0]. An integer outside 1 to n falls through to the hash part.
        if (i >= 1 && static_cast<std::size_t>(i) <= list_.size()) return list_[static_cast<std::size_t>(i - 1)];
    }
    if (key->isNil()) return {};
    std::size_t at = find(*key);
    return at == kAbsent ? Value() : hash_[at].second;
}

Value Table::getText(std::string_view key) const {
    std::size_t at = findText(key);
    return at == kAbsent ? Value() : hash_[at].second;
}

void Table::reserve(std::size_t listEntries, std::size_t keyedEntries) {
    list_.reserve(listEntries);
    hash_.reserve(keyedEntries);
}

// Skips the lookup, normalising and nil checks that set makes, so the key must be absent,
// normalised and not nil, and must not belong in the list part.
void Table::addNew(Value key, Value v) { append(std::move(key), std::move(v)); }

void Table::set(const Value& rawKey, Value v) {
    Value key = normaliseKey(rawKey);
    if (key.isNil()) throw std::invalid_argument("table index is nil");
    if (key.isReal() && std::isnan(key.asNumber())) throw std::invalid_argument("table index is NaN");
    if (key.isInteger()) {
        std::int64_t i = key.asInt();
        std::size_t n = list_.size();
        if (i >= 1 && static_cast<std::size_t>(i) <= n) {
            if (!v.isNil()) {
                list_[static_cast<std::size_t>(i - 1)] = std::move(v);
                return;
            }
            // Keep the list dense: the entries after the hole move to the hash part.
            for (std::size_t k = static_cast<std::size_t>(i) + 1; k <= n; ++k)
                append(Value(static_cast<long long>(k)), std::move(list_[k - 1]));
            // Drops entry i and the tail just moved: with n = 5 and i = 3, keys 4 and 5 are now in
            // the hash part and the list keeps 1 and 2.
            list_.resize(static_cast<std::size_t>(i - 1));
            return;
        }
        if (static_cast<std::size_t>(i) == n + 1 && !v.isNil()) {
            // An entry already stored under this key goes first, or the key would live in both
            // parts.
            if (std::size_t at = find(key); at != kAbsent) erase(at);
            list_.push_back(std::move(v));
            // Pull following integer keys from the hash part into the list.
            while (!hash_.empty()) {
                // With 1 and 2 in the list and 4 and 5 in the hash part, setting 3 makes the list
                // three long, then this pulls in 4 and 5 and stops at 6.
                std::size_t at = find(Value(static_cast<long long>(list_.size() + 1)));
                if (at == kAbsent) break;
                list_.push_back(std::move(hash_[at].second));
                erase(at);
            }
            compact();
            return;
        }
    }
    std::size_t at = find(key);
    if (at != kAbsent) {
        if (v.isNil()) {
            erase(at);
            compact();
        } else {
            // Overwriting keeps the slot, so the key keeps its place in entries().
            hash_[at].second = std::move(v);
        }
        return;
    }
    if (v.isNil()) return;
    append(std::move(key), std::move(v));
}

void Table::compact() {
    if (removed_ == 0) return;
    if (removed_ == hash_.size()) {
        hash_.clear();
        index_.reset();
        removed_ = 0;
        return;
    }
    // Waits until at least 16 slots, and at least half of them, are empty, so the cost of copying
    // is spread over many removals: of 40 slots, 19 empty ones stay and 20 are cleared out. The
    // order of the rest is kept.
    if (removed_ < 16 || removed_ * 2 < hash_.size()) return;
    decltype(hash_) kept;
    kept.reserve(hash_.size() - removed_);
    for (auto& e : hash_)
        if (!e.first.isNil()) kept.push_back(std::move(e));
    hash_ = std::move(kept);
    index_.reset();  // made again when needed
    removed_ = 0;
}

// Empty slots still count in hash_.size(): 3 list entries and 5 slots with 2 erased make 6.
std::size_t Table::count() const { return list_.size() + hash_.size() - removed_; }

void Table::clear() {
    list_.clear();
    hash_.clear();
    index_.reset();
    removed_ = 0;
}

void Table::forEach(const std::function<void(const Value&, const Value&)>& fn) const {
    // Walks a copy, so fn may change the table; it still gets entries removed meanwhile and does
    // not see new ones.
    for (auto [k, v] : entries()) fn(k, v);
}

std::vector<std::pair<Value, Value>> Table::entries() const {
    std::vector<std::pair<Value, Value>> out;
    out.reserve(count());
    // List entries come first in key order, then the hash part in slot order.
    for (std::size_t i = 0; i < list_.size(); ++i) out.emplace_back(Value(static_cast<long long>(i + 1)), list_[i]);
    for (const auto& e : hash_)
        if (!e.first.isNil()) out.push_back(e);
    return out;
}

}  // namespace engine

// Adding a data member to Value can stop the build here. Tables store values directly, one per
// list entry and two per keyed entry, so growth would be paid for many times over.
static_assert(sizeof(engine::Value) == 3 * sizeof(void*), "a value is a shared pointer and its type");
