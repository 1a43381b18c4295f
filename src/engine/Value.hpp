#pragma once
// The client's dynamic value: nil, boolean, integer, real, string, table,
// function or engine object. Tables have reference semantics.

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Pool.hpp"

namespace engine {

class Object;
class Table;
class Value;
namespace detail {
struct InPlace;  // readers that build values and new tables in place
}

using TablePtr = std::shared_ptr<Table>;
using ObjectPtr = std::shared_ptr<Object>;
using Values = std::vector<Value>;

// A callable stored in a Value; identity is the shared pointer.
struct Function {
    std::function<Value(std::span<const Value>)> call;
};
using FunctionPtr = std::shared_ptr<Function>;

// Base of every engine object a Value can hold (agents, nodes, ...).
class Object {
public:
    virtual ~Object() = default;
    virtual std::string typeName() const { return "userdata"; }
};

class Value {
public:
    enum class Type { Nil, Boolean, Integer, Real, String, Table, Function, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : ptr_(bits(b ? 1 : 0)), type_(Type::Boolean) {}
    Value(int i) : ptr_(bits(static_cast<std::uint64_t>(i))), type_(Type::Integer) {}
    Value(unsigned i) : ptr_(bits(i)), type_(Type::Integer) {}
    Value(long i) : ptr_(bits(static_cast<std::uint64_t>(i))), type_(Type::Integer) {}
    Value(long long i) : ptr_(bits(static_cast<std::uint64_t>(i))), type_(Type::Integer) {}
    Value(unsigned long i) : ptr_(bits(i)), type_(Type::Integer) {}
    Value(unsigned long long i) : ptr_(bits(i)), type_(Type::Integer) {}
    Value(double d) : ptr_(bits(std::bit_cast<std::uint64_t>(d))), type_(Type::Real) {}
    Value(const char* s) : ptr_(newString(std::string_view(s))), type_(Type::String) {}
    Value(std::string s) : ptr_(newString(std::move(s))), type_(Type::String) {}
    Value(std::string_view s) : ptr_(newString(s)), type_(Type::String) {}
    Value(TablePtr t);
    Value(FunctionPtr f);
    Value(ObjectPtr o);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    static Value table();  // a new empty table
    static Value list(std::initializer_list<Value> items);
    static Value function(std::function<Value(std::span<const Value>)> fn);

    Type type() const { return type_; }
    const char* typeName() const;  // "nil", "boolean", "number", "string", "table", "function", "userdata"
    bool isNil() const { return type_ == Type::Nil; }
    bool isBool() const { return type_ == Type::Boolean; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isString() const { return type_ == Type::String; }
    bool isTable() const { return type_ == Type::Table; }
    bool isFunction() const { return type_ == Type::Function; }
    bool isObject() const { return type_ == Type::Object; }

    // Truth of dynamic data in conditions: everything but nil and false (0 and "" are true).
    bool truthy() const { return !(type_ == Type::Nil || (type_ == Type::Boolean && intBits() == 0)); }
    bool asBool() const { return type_ == Type::Boolean && intBits() != 0; }
    // Numbers; a string or other value gives the fallback.
    double asNumber(double fallback = 0) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    // The string's bytes; empty for a non-string.
    const std::string& asString() const {
        return type_ == Type::String ? *static_cast<const std::string*>(ptr_.get()) : emptyString();
    }
    // Shared pointers; null when the value is of another type.
    TablePtr asTable() const;
    // The table without sharing it (no reference count change); null for another type.
    Table* rawTable() const { return type_ == Type::Table ? static_cast<Table*>(ptr_.get()) : nullptr; }
    FunctionPtr asFunction() const;
    ObjectPtr asObject() const;
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Table access; a non-table reads as empty, writing to one is a logic error (throws).
    Value get(const Value& key) const;
    Value operator[](const Value& key) const { return get(key); }
    // A text key read without making a string value of it.
    template <std::size_t N>
    Value get(const char (&key)[N]) const {
        return getText(std::string_view(key));
    }
    template <std::size_t N>
    Value operator[](const char (&key)[N]) const {
        return getText(std::string_view(key));
    }
    void set(const Value& key, Value v) const;
    std::size_t length() const;  // list part length (string length for strings)
    void push(Value v) const;

    Value call(std::span<const Value> args = {}) const;
    Value call(std::initializer_list<Value> args) const {
        return call(std::span<const Value>(args.begin(), args.size()));
    }

    // Raw equality: numbers by value, strings by content, the rest by identity.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    std::size_t hash() const;

    // A readable rendering for logs ("table: 0x..." for tables).
    std::string toString() const;

private:
    friend class Table;
    friend struct detail::InPlace;
    Value getText(std::string_view key) const;
    static const std::string& emptyString();
    static std::shared_ptr<void> newString(std::string_view s);
    static std::shared_ptr<void> newString(std::string&& s);

    // Numbers and booleans keep their bits in the pointer of an empty
    // shared pointer, which owns nothing and counts no references.
    static std::shared_ptr<void> bits(std::uint64_t b) {
        return std::shared_ptr<void>(std::shared_ptr<void>(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(b)));
    }
    std::int64_t intBits() const { return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(ptr_.get())); }
    double realBits() const { return std::bit_cast<double>(reinterpret_cast<std::uintptr_t>(ptr_.get())); }

    std::shared_ptr<void> ptr_;  // what a string, table, function or object value holds; a number's bits
    Type type_ = Type::Nil;
};

struct ValueHash {
    using is_transparent = void;
    std::size_t operator()(const Value& v) const { return v.hash(); }
    // The same as a string value of that text.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The list part of a table as stored; reads like a const vector of its values.
class ListPart : public std::span<const Value> {
public:
    using std::span<const Value>::span;
    operator Values() const { return Values(begin(), end()); }
};

// List part for keys 1..n, and a hash part kept in insertion order so that
// iteration and output are deterministic. Small hash parts are searched in
// order; a hash index is made once one holds more than kScanLimit slots.
class Table {
public:
    static constexpr std::size_t kScanLimit = 16;

    Table() = default;
    // A copy shares the values (tables stay references) and makes its own index when it needs one.
    Table(const Table& o) : list_(o.list_), hash_(o.hash_), removed_(o.removed_) {}
    Table& operator=(const Table& o) {
        if (this != &o) {
            list_ = o.list_;
            hash_ = o.hash_;
            index_.reset();
            removed_ = o.removed_;
        }
        return *this;
    }
    Table(Table&&) noexcept = default;
    Table& operator=(Table&&) noexcept = default;
    // Entries go last first: a tree just built is freed from the end that is still in the cache.
    ~Table() {
        while (!hash_.empty()) hash_.pop_back();
        while (!list_.empty()) list_.pop_back();
    }

    Value get(const Value& key) const;
    Value getText(std::string_view key) const;  // a string key, without making a string value
    void set(const Value& key, Value v);
    // Room for that many list and keyed entries, as a reader that knows the sizes asks.
    void reserve(std::size_t listEntries, std::size_t keyedEntries);
    // Appends a keyed entry whose key the table does not hold (the caller
    // knows it): a key that is not nil, NaN or a whole number, and a value
    // that is not nil.
    void addNew(Value key, Value v);
    std::size_t length() const { return list_.size(); }
    void push(Value v) {
        if (hash_.empty() && !v.isNil())
            list_.push_back(std::move(v));  // what set would do, without the key
        else
            set(Value(static_cast<long long>(list_.size() + 1)), std::move(v));
    }
    std::size_t count() const;  // entries of any key
    bool empty() const { return count() == 0; }
    void clear();

    ListPart listPart() const { return ListPart(list_.data(), list_.size()); }
    // The hash part as stored, in insertion order; a nil key marks a removed
    // slot. For readers that walk a table they do not change.
    std::span<const std::pair<Value, Value>> hashSlots() const { return hash_; }
    // Visits list entries 1..n, then hash entries in insertion order.
    void forEach(const std::function<void(const Value& key, const Value& value)>& fn) const;
    std::vector<std::pair<Value, Value>> entries() const;

private:
    friend struct detail::InPlace;
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Value& a, const Value& b) const { return sameKey(a, b); }
        bool operator()(const Value& a, std::string_view b) const { return a.isString() && a.asString() == b; }
        bool operator()(std::string_view a, const Value& b) const { return b.isString() && b.asString() == a; }
    };
    using Index = std::unordered_map<Value, std::size_t, ValueHash, KeyEqual>;
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    static Value normaliseKey(const Value& key);
    // Keys as the table compares them (already normalised): same type and value.
    static bool sameKey(const Value& a, const Value& b);
    std::size_t find(const Value& key) const;  // slot in hash_, or kAbsent
    std::size_t findText(std::string_view key) const;
    void indexIfLarge() const;
    void erase(std::size_t slot);
    void append(Value key, Value v);
    void compact();

    using Slot = std::pair<Value, Value>;
    std::vector<Value, pool::Allocator<Value>> list_;
    std::vector<Slot, pool::Allocator<Slot>> hash_;  // nil key marks a removed slot
    mutable std::unique_ptr<Index> index_;           // made once hash_ outgrows kScanLimit
    std::size_t removed_ = 0;
};

}  // namespace engine
