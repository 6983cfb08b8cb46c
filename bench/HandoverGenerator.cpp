/*
 * Builds a drawing by weighted draws: after a fixed header, each turn rolls 0 to 99, and the
 * branch the roll falls in appends one record or a small group of lines. The random values come
 * from the single engine in Writer, so adding, dropping or reordering a draw changes what follows
 * for the same seed. The number helpers append fields to the line in hand, and the add lambda
 * stores finished lines and keeps the running size that can end the loop.
 */
#include "HandoverGenerator.h"

#include <charconv>
#include <random>

#include "util/MyFunc.h"

namespace bench {

namespace {

class Writer {
  public:
    explicit Writer(std::uint32_t seed) : rng_(seed) {}

    // Both ends are included, so an array index needs the size less one as hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A coordinate as the host writes one: up to four decimals, drawing-sized.
    void coord(std::u16string& line) {
        const double v = std::uniform_real_distribution<double>(-5000, 5000)(rng_);
        num(line, v, 4);
    }
    // Appends a blank and then the number, so fields can follow a key or each other directly.
    void num(std::u16string& line, double v, int decimals) {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        // Trailing zeros are not written, like the host's own numbers.
        char* end = r.ptr;
        // Only zeros after a point may go: 12.5000 becomes 12.5 and 3.0000 becomes 3, while
        // without this test 360 would shrink to 36.
        if (decimals > 0) {
            while (end[-1] == '0')
                --end;
            if (end[-1] == '.') --end;
        }
        line.push_back(u' ');
        for (char* p = buf; p < end; ++p)
            line.push_back(static_cast<char16_t>(*p));
    }
    void integer(std::u16string& line, int v) { num(line, v, 0); }
    std::u16string japanese() {
        // The upper bound of the pick below must match this list's length. One entry holds
        // half-width characters and another a blank.
        static const std::u16string kWords[] = {u"中心線", u"通り芯", u"壁", u"寸法",
                                                u"ﾃｽﾄ",    u"平面図", u"扉", u"窓 W1200"};
        std::u16string s;
        for (int i = pick(1, 4); i > 0; --i)
            s += kWords[pick(0, 7)];
        return s;
    }

  private:
    std::mt19937 rng_;
};

std::u16string segment(Writer& w) {
    std::u16string line;
    for (int i = 0; i < 4; ++i)
        w.coord(line);
    return line.substr(1);  // no key: the first value opens the line
}

}  // namespace

std::vector<std::u16string> GenerateDrawing(const DrawingPlan& plan) {
    Writer w(plan.seed);
    std::vector<std::u16string> lines = {
        u"file=C:\\jww\\作図\\benchmark drawing.jww",
        u"hk 0",
        u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
        u"hzs 841 594",
        u"hcw 2 2.5 3 3.5 4 5 6 7 8 10",
        u"hch 2 2.5 3 3.5 4 5 6 7 8 10",
        u"hcd 0 0 0 0 0 0 0 0 0 0",
        u"hcc 1 1 2 2 3 3 4 4 5 5",
        u"hn -100 -100 5100 3700",
        u"lg0 2",
        u"ly0 2",
        u"lc1",
        u"lt1",
        u"lw0",
        u"cn\"$<ＭＳ ゴシック>",
        u"cn3",
        u"cc0",
        u"pn2",
        u"hp1 10 10",
        u"hp2 20 20",
        u"hp3 0 0",
        u"hp4 100 100",
    };
    // Counts the added lines only, not the header, in UTF-16 units plus two for the line end. A
    // Japanese character counts as one here though it takes three bytes in UTF-8.
    std::size_t bytes = 0;
    std::size_t polylines = 0;
    auto add = [&](std::u16string line) {
        bytes += line.size() + 2;
        lines.push_back(std::move(line));
    };
    // A line limit overrides both other goals, so the drawing may then end with fewer polylines
    // than planned. Without it, the loop runs until size and polyline count are both reached.
    while (plan.lines ? lines.size() < plan.lines
                      : bytes < plan.targetBytes || polylines < plan.polylines) {
        const int roll = w.pick(0, 99);
        std::u16string line;
        // A planned polyline count raises the share from 6 to 30 in 100 until it is met; after
        // that, rolls below 30 fall through to single segments.
        if (plan.polylines ? polylines < plan.polylines && roll < 30 : roll < 6) {
            add(u"pl");
            // The segments are drawn independently, so their ends do not meet.
            for (int k = w.pick(2, 8); k > 0; --k)
                add(segment(w));
            ++polylines;
        } else if (roll < 45) {
            add(segment(w));
        } else if (roll < 53) {
            line = u"ci";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            // Quarter steps from 0.25 to 500 are never zero and fit two decimals exactly: a pick
            // of 7 gives 1.75.
            w.num(line, w.pick(1, 2000) / 4.0, 2);
            add(line);
        } else if (roll < 60) {
            line = u"ci";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            w.num(line, w.pick(1, 2000) / 4.0, 2);
            w.num(line, w.pick(0, 359), 0);
            w.num(line, w.pick(0, 359), 0);
            line += u" 1 0";
            add(line);
        } else if (roll < 70) {
            line = u"ch";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            // The quote is left open, and the text runs to the end of the line.
            line += u" 1 0 \"" + w.japanese();
            add(line);
        } else if (roll < 74) {
            add(u"msg");
            add(segment(w));
            line = u"cs";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            line += u" 1 0 \"";
            const std::u16string length = MyFunc::IntToText(w.pick(100, 9000));
            line += length;
            add(line);
        } else if (roll < 79) {
            const int corners = w.pick(2, 4);
            line = u"sl";
            // Two to four corners give 4, 6 or 8 numbers.
            for (int i = 0; i < 2 * corners; ++i)
                w.coord(line);
            add(line);
        } else if (roll < 81) {
            static const char16_t* kKeys[] = {u"sc", u"se", u"so", u"sg"};
            line = kKeys[w.pick(0, 3)];
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            line += u" 50 1 0 0 360 10";
            add(line);
        } else if (roll < 85) {
            line = u"pt";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            if (w.pick(0, 1)) line += u" 1 0 3";
            add(line);
        } else if (roll < 86) {
            line = u"BL";
            for (int i = 0; i < 2; ++i)
                w.coord(line);
            line += u" door-" + std::u16string(1, static_cast<char16_t>(u'A' + w.pick(0, 25)));
            add(line);
        } else {
            // Attribute records between the entities, as the host writes them when they change.
            static const char16_t* kAttrs[] = {u"lc", u"lt", u"ly", u"lg",   u"cn",    u"cc",
                                               u"pn", u"lw", u"z1", u"lc10", u"hhp1ln"};
            const int k = w.pick(0, 10);
            line = kAttrs[k];
            // The first eight keys need a digit, as in "lc" to "lc3". Of the rest, only "lc10"
            // takes a value, added below as a separate field. Reordering the list breaks these
            // index tests.
            if (k < 8) line.push_back(static_cast<char16_t>(u'0' + w.pick(1, 8)));
            if (k == 9) w.integer(line, w.pick(0, 0xFFFFFF));
            add(line);
        }
    }
    // A group is added whole and can overshoot the limit: a polyline of eight segments begun one
    // line short ends eight over. The cut may split a group, or the header if the limit is below
    // its 22 lines.
    if (plan.lines && lines.size() > plan.lines) lines.resize(plan.lines);
    return lines;
}

}  // namespace bench
