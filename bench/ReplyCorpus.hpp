/*
 * Generates JSON replies of varied size from a seeded number generator and keeps them as encoded
 * texts, with their total length. The constructor does all the work: for each message it draws a
 * target size, builds a reply and adds cards until the target is met. All choices come from one
 * generator state, so the order and number of draws decide the content. Adding, removing or moving
 * a draw changes what follows it, and results measured before and after are then no longer on the
 * same corpus.
 */
#pragma once
// A seeded corpus of server messages of 1 to 64 KB shaped like the game's
// replies: an account record, a list of card records (whole numbers, Chinese
// names and texts, nested skill records and lists) and a notice. The same
// seed gives the same bytes on every machine.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"

namespace bench {

class ReplyCorpus {
public:
    explicit ReplyCorpus(std::uint64_t seed = 14, std::size_t messages = 64) : state_(seed) {
        for (std::size_t i = 0; i < messages; ++i) {
            // Sizes spread evenly on a log scale from 1 KB to 64 KB.
            double share = static_cast<double>(next() % 10000) / 10000.0;
            // A share of 0 gives 1,024 bytes, 0.5 gives 8,192 and 0.9999 just under 65,536.
            auto target = static_cast<std::size_t>(1024.0 * std::pow(64.0, share));
            texts.push_back(velmora::wick::jsondata::encode(reply(target)));
            bytes += texts.back().size();
        }
    }

    std::vector<std::string> texts;
    // The total of the texts alone, without the framing that stream() applies.
    std::size_t bytes = 0;

    // Every message framed, one after the other.
    std::string stream() const {
        std::string s;
        for (const auto& t : texts) s += velmora::wick::jsondata::frame(t);
        return s;
    }

private:
    std::uint64_t next() {  // splitmix64: the same sequence with any standard library
        // The state only steps by a constant, and the mixing below works on a copy. Unsigned
        // overflow wraps by definition, which the sequence relies on.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
    long long upTo(long long n) { return static_cast<long long>(next() % static_cast<std::uint64_t>(n)); }

    // The list must not be empty, since its size becomes the divisor in upTo.
    std::string pick(const std::vector<std::string>& from) {
        return from[static_cast<std::size_t>(upTo(static_cast<long long>(from.size())))];
    }

    engine::Value card() {
        static const std::vector<std::string> names = {"张伟",   "李明", "王强",   "赵磊",
                                                       "陈浩然", "刘洋", "孙志远", "周杰"};
        static const std::vector<std::string> positions = {"前锋", "中场", "后卫", "门将"};
        static const std::vector<std::string> texts = {"速度型前锋，擅长突破。", "组织核心，传球精准。",
                                                       "防守稳健，头球出色。", "反应迅速的门将。"};
        using engine::Value;
        Value c = Value::table();
        // Above the 32-bit range, so these ids exercise 64-bit whole numbers.
        c.set("uuid", 7000000000LL + upTo(1000000000));
        c.set("id", 4000000 + upTo(2000));
        c.set("name", pick(names));
        c.set("lv", 1 + upTo(99));
        c.set("exp", upTo(5000000));
        c.set("star", 1 + upTo(5));
        c.set("quality", 1 + upTo(6));
        c.set("position", pick(positions));
        Value attrs = Value::table();
        for (int i = 0; i < 6; ++i) attrs.push(40 + upTo(60));
        c.set("attrs", attrs);
        Value skills = Value::table();
        // The count, 1 to 3, is drawn once in the loop's initialiser; drawing it in the condition
        // would use up a number on every pass.
        for (long long i = 0, n = 1 + upTo(3); i < n; ++i) {
            Value s = Value::table();
            s.set("id", 2000 + upTo(300));
            s.set("lv", 1 + upTo(10));
            skills.push(s);
        }
        c.set("skills", skills);
        Value equips = Value::table();
        // 0 to 3 entries, so some cards carry an empty list.
        for (long long i = 0, n = upTo(4); i < n; ++i) equips.push(5000 + upTo(900));
        c.set("equips", equips);
        // About one card in three gets 0. The others take a second draw for 1 to 11, so cards
        // differ in how many numbers they use.
        c.set("belong", upTo(3) == 0 ? 0 : 1 + upTo(11));
        c.set("isLock", upTo(4) == 0);
        // Tenths from 0.5 to 200000.4: a draw of 7 gives 1.2. This is the card's one fractional
        // field.
        c.set("power", static_cast<double>(upTo(2000000)) / 10.0 + 0.5);
        if (upTo(3) == 0) c.set("desc", pick(texts));
        return c;
    }

    engine::Value reply(std::size_t target) {
        using engine::Value;
        Value r = Value::table();
        r.set("cmd", "card.getMyCards");
        r.set("err", 0);
        Value retval = Value::table();
        Value user = Value::table();
        user.set("userid", 100000 + upTo(900000));
        user.set("name", "绿茵少年");
        user.set("lv", 1 + upTo(99));
        user.set("gold", upTo(100000000));
        user.set("crystal", upTo(100000));
        user.set("energy", upTo(80));
        user.set("vip", upTo(12));
        retval.set("user", user);
        Value cards = Value::table();
        // Added while empty: cards pushed below still land in the reply because the table is
        // shared, and the size measured before the loop already includes its brackets.
        retval.set("cards", cards);
        retval.set("notice", "本周联赛即将开始，请及时调整阵容。");
        r.set("retval", retval);
        r.set("time", 1700000000000LL + upTo(100000000));
        // About 250 bytes a card.
        std::size_t base = velmora::wick::jsondata::encode(r).size();
        while (base < target) {
            Value c = card();
            // Adds up the size card by card, plus one for the comma, instead of encoding the
            // growing reply each time. The reply passes its target by less than one card.
            base += velmora::wick::jsondata::encode(c).size() + 1;
            cards.push(c);
        }
        return r;
    }

    std::uint64_t state_;
};

}  // namespace bench
