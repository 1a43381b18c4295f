#pragma once
// The client's dynamic value: nil, boolean, integer, real, string, table,
// function or engine object. Tables have reference semantics.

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

namespace engine {

class Object;
class Table;
class Value;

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
    Value(bool b) : type_(Type::Boolean), int_(b ? 1 : 0) {}
    Value(int i) : type_(Type::Integer), int_(i) {}
    Value(unsigned i) : type_(Type::Integer), int_(i) {}
    Value(long i) : type_(Type::Integer), int_(i) {}
    Value(long long i) : type_(Type::Integer), int_(i) {}
    Value(unsigned long i) : type_(Type::Integer), int_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : type_(Type::Integer), int_(static_cast<std::int64_t>(i)) {}
    Value(double d) : type_(Type::Real), real_(d) {}
    Value(const char* s) : type_(Type::String), ptr_(std::make_shared<std::string>(s)) {}
    Value(std::string s) : type_(Type::String), ptr_(std::make_shared<std::string>(std::move(s))) {}
    Value(std::string_view s) : Value(std::string(s)) {}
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
    bool truthy() const { return !(type_ == Type::Nil || (type_ == Type::Boolean && int_ == 0)); }
    bool asBool() const { return type_ == Type::Boolean && int_ != 0; }
    // Numbers; a string or other value gives the fallback.
    double asNumber(double fallback = 0) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    // The string's bytes; empty for a non-string.
    const std::string& asString() const;
    // Shared pointers; null when the value is of another type.
    TablePtr asTable() const;
    FunctionPtr asFunction() const;
    ObjectPtr asObject() const;
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Table access; a non-table reads as empty, writing to one is a logic error (throws).
    Value get(const Value& key) const;
    Value operator[](const Value& key) const { return get(key); }
    void set(const Value& key, Value v) const;
    std::size_t length() const;  // list part length (string length for strings)
    void push(Value v) const;

    Value call(std::span<const Value> args = {}) const;
    Value call(std::initializer_list<Value> args) const { return call(std::span<const Value>(args.begin(), args.size())); }

    // Raw equality: numbers by value, strings by content, the rest by identity.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    std::size_t hash() const;

    // A readable rendering for logs ("table: 0x..." for tables).
    std::string toString() const;

private:
    Type type_ = Type::Nil;
    union {
        std::int64_t int_ = 0;
        double real_;
    };
    std::shared_ptr<void> ptr_;
};

struct ValueHash {
    std::size_t operator()(const Value& v) const { return v.hash(); }
};

// List part for keys 1..n, and a hash part kept in insertion order so that
// iteration and output are deterministic.
class Table {
public:
    Value get(const Value& key) const;
    void set(const Value& key, Value v);
    std::size_t length() const { return list_.size(); }
    void push(Value v) { set(Value(static_cast<long long>(list_.size() + 1)), std::move(v)); }
    std::size_t count() const;  // entries of any key
    bool empty() const { return count() == 0; }
    void clear();

    const std::vector<Value>& listPart() const { return list_; }
    // Visits list entries 1..n, then hash entries in insertion order.
    void forEach(const std::function<void(const Value& key, const Value& value)>& fn) const;
    std::vector<std::pair<Value, Value>> entries() const;

private:
    static Value normaliseKey(const Value& key);
    void compact();

    std::vector<Value> list_;
    std::vector<std::pair<Value, Value>> hash_;  // nil key marks a removed slot
    std::unordered_map<Value, std::size_t, ValueHash> index_;
    std::size_t removed_ = 0;
};

}  // namespace engine
