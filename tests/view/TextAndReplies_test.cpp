// The text of the document: numbers that read back exactly, characters made safe for XML; and
// replies sorted for the reader, and read in the state in which the host carries them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <vector>

#include "ViewFixture.h"
#include "view/SvgBuffer.h"

namespace {

using testing_support::U8;
using view_fixture::Read;

std::string Number(double v) {
    char buf[JwwView::detail::kNumberRoom];
    return std::string(buf, JwwView::detail::WriteNumber(buf, v));
}

TEST(Numbers, ShortDecimalsAsTheFileWritesThem) {
    const std::pair<double, const char*> table[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1234.5678, "1234.5678"},
        {-0.0025, "-0.0025"},
        {2469.7953, "2469.7953"},  // its product by 10^4 is no whole number
        {4644.1855, "4644.1855"},
        {10.6066017177982, "10.6066017177982"},
        {1e20, "1e+20"},
        {1e-7, "0.0000001"},
        {1e-12, "1e-12"},
        {123456789012345.0, "123456789012345"},
    };
    for (const auto& [v, text] : table)
        EXPECT_EQ(Number(v), text) << v;
}

TEST(Numbers, EveryNumberReadsBackExactly) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-12, 17), digits(0, 6);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 2) v = std::round(v * std::pow(10.0, digits(random))) / std::pow(10.0, 4);
        const std::string text = Number(v);
        double back = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(back, v == 0 ? 0.0 : v) << text;
    }
}

// Computed values are written with 12 significant digits, as std::to_chars writes them: random
// magnitudes, short decimals, values next to a half of the twelfth digit and next to powers of
// ten, and the bounds of the way that does without its call.
TEST(Numbers, RoundedNumbersAsToCharsWritesThem) {
    auto expected = [](double v) {
        char buf[JwwView::detail::kNumberRoom];
        if (v == 0) return std::string("0");
        return std::string(
            buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12).ptr);
    };
    auto rounded = [](double v) {
        char buf[JwwView::detail::kNumberRoom];
        return std::string(buf, JwwView::detail::WriteRounded(buf, v));
    };
    std::vector<double> values = {1e-4,          1e11,           0.5,
                                  99999999999.9, 999999999999.5, 0.03,
                                  -0.02,         123456789012.5, 0.00012345678901250001};
    for (int e = -6; e <= 13; ++e) {
        double p = std::pow(10.0, e);
        for (int k = 0; k < 4; ++k) {
            values.push_back(p);
            values.push_back(-p);
            p = std::nextafter(p, 0.0);
        }
        p = std::pow(10.0, e);
        for (int k = 0; k < 4; ++k)
            values.push_back(p = std::nextafter(p, 1e300));
    }
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> magnitude(-7, 13), unit(0, 1);
    std::uniform_int_distribution<std::int64_t> digits(0, 999'999'999'999);
    std::uniform_int_distribution<int> scale(0, 16);
    for (int i = 0; i < 300000; ++i) {
        const double sign = i % 2 ? -1.0 : 1.0;
        values.push_back(sign * std::pow(10.0, magnitude(random)));
        // Twelve digits and a 5 after them: on either side of a half, or on it.
        const double tie = static_cast<double>(digits(random) * 10 + 5);
        values.push_back(sign * tie / std::pow(10.0, scale(random)));
        values.push_back(sign * static_cast<double>(digits(random) % 100000) /
                         std::pow(10.0, scale(random) % 6));
        values.push_back(sign * unit(random) * 1000);
        // Halves of the twelfth digit that a double holds exactly, and twelve nines and more
        // that round up to a power of ten.
        const double whole = static_cast<double>(digits(random) % 10'000'000'000);
        values.push_back(sign * (std::floor(whole / 10) + 0.25 + 0.5 * (i % 2)));
        values.push_back(sign * (whole + 0.125 + 0.25 * (i % 4)));
        values.push_back(sign * (999'999'999'999.5 + 0.4 * unit(random)) /
                         std::pow(10.0, 1 + scale(random) % 15));
    }
    for (const double v : values)
        ASSERT_EQ(rounded(v), expected(v)) << std::hexfloat << v;
}

TEST(XmlText, EscapesAndReplacesWhatXmlCannotHold) {
    const std::pair<std::u16string, std::string> table[] = {
        {u"a&b<c>d\"e'", "a&amp;b&lt;c&gt;d&quot;e'"},
        {u"角度：22.5°", "角度：22.5°"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                               // a surrogate pair
        {std::u16string(u"\xD800x", 2), "\xEF\xBF\xBDx"},                  // a lone high surrogate
        {std::u16string(1, u'\xDC00'), "\xEF\xBF\xBD"},                    // a lone low surrogate
        {std::u16string(u"\xDC00\xD800", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // in the wrong order
        {std::u16string(u"\x01\x1F", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},      // control characters
        {std::u16string(1, u'\0'), "\xEF\xBF\xBD"},
        {u"\t\n\r", "\t\n\r"},                          // allowed in XML 1.0
        {u"\uFFFE\uFFFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // not characters
        {u"\uFFFD\u0085\uE000", "\xEF\xBF\xBD\xC2\x85\xEE\x80\x80"},
    };
    for (const auto& [in, out] : table) {
        std::string got(6 * in.size(), '\0');
        got.resize(static_cast<std::size_t>(JwwView::detail::WriteXmlText(got.data(), in) -
                                            got.data()));
        EXPECT_EQ(got, out);
    }
}

TEST(Replies, LinesTheReaderWouldTakeWronglyAreKeptApart) {
    const std::vector<std::u16string> lines = {
        u"lg0", u"h#角度：22.5°", u"h#one two three four", u" h#x",   u"h#",
        u"hq",  u"hqx",           u"hn -1 -1 5 5",         u"0 0 1 1"};
    const JwwView::ReplyLines r = JwwView::SplitReply(lines);
    EXPECT_EQ(r.records,
              (std::vector<std::u16string>{u"lg0", u"hqx", u"hn -1 -1 5 5", u"0 0 1 1"}));
    EXPECT_EQ(r.comments,
              (std::vector<std::u16string>{u"角度：22.5°", u"one two three four", u"x", u""}));
    EXPECT_TRUE(r.nothingToDo);
    EXPECT_EQ(r.areas, (std::vector<std::u16string>{u"hn -1 -1 5 5"}));
    EXPECT_FALSE(JwwView::SplitReply(std::vector<std::u16string>{u"0 0 1 1"}).nothingToDo);
}

TEST(Replies, ThePreambleRestatesTheHostsCurrentAttributes) {
    const auto handOver = Read({"hcw 1 2 3 4 5 6 7 8 9 10", "hch 1 2 3 4 5 6 7 8 9 10",
                                "hcc 1 2 3 4 5 6 7 8 9 2", "lg3", "ly5", "lc7", "lt2", "lw4",
                                "cn0 2 3 0.5 6", "cn\"$<ＭＳ 明朝>", "lg1", "lc1", "0 0 1 1"});
    const std::vector<std::u16string> pre = JwwView::ReplyPreamble(*handOver);
    for (const std::u16string& line :
         {std::u16string(u"hcw 1 2 3 4 5 6 7 8 9 10"), std::u16string(u"hcc 1 2 3 4 5 6 7 8 9 2"),
          std::u16string(u"lg3"), std::u16string(u"ly5"), std::u16string(u"lc7"),
          std::u16string(u"lt2"), std::u16string(u"lw4"), std::u16string(u"cn0 2 3 0.5 6"),
          std::u16string(u"cn\"$<ＭＳ 明朝>")})
        EXPECT_NE(std::find(pre.begin(), pre.end(), line), pre.end()) << U8(line);

    // A reply without attribute lines draws in the host's current ones; a text of kind 4 takes
    // the size and colour of the hand-over file's table.
    std::vector<std::string> lines;
    for (const std::u16string& l : pre)
        lines.push_back(U8(l));
    for (const char* l : {"0 0 5 5", "cn4", "ch 0 0 1 0 \"x"})
        lines.push_back(l);
    const auto reply = Read(lines);
    ASSERT_EQ(reply->EntLineN, 1);
    EXPECT_EQ(reply->EntLine[0].att.LGrp, 3);
    EXPECT_EQ(reply->EntLine[0].att.Lay, 5);
    EXPECT_EQ(reply->EntLine[0].att.Col, 7);
    EXPECT_EQ(reply->EntLine[0].att.Ltp, 2);
    EXPECT_EQ(reply->EntLine[0].att.Wid, 4);
    ASSERT_EQ(reply->EntTextN, 1);
    EXPECT_EQ(reply->EntText[0].mh, 4);
    EXPECT_EQ(reply->EntText[0].att.Col, 4);
    EXPECT_EQ(reply->EntText[0].fo, u"<ＭＳ 明朝>");
}

}  // namespace
