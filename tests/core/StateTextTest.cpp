// Text forms of the saved state's attributes.

#include "processor/StateText.h"

#include <gtest/gtest.h>

using namespace snurk;

TEST(StateText, TokensAndIntegers)
{
    EXPECT_TRUE(splitTokens("", ',').empty());
    // An empty field keeps its place between separators, though empty text gives no token at all.
    EXPECT_EQ(splitTokens("1,,3", ','), (std::vector<std::string> { "1", "", "3" }));
    EXPECT_EQ(splitTokens("7", ','), (std::vector<std::string> { "7" }));
    EXPECT_EQ(leadingInteger(" 42abc"), 42);
    EXPECT_EQ(leadingInteger("-7"), -7);
    EXPECT_EQ(leadingInteger("x"), 0);
    EXPECT_EQ(leadingInteger(""), 0);
    EXPECT_GT(leadingInteger("99999999999999999999999"), 1000000000LL);   // no overflow
}

TEST(StateText, ControllerMapRoundTripAndDamage)
{
    std::array<std::atomic<int>, 128> map;
    for (size_t i = 0; i < 128; ++i) map[i].store(i % 3 == 0 ? int(i) : -1);
    const std::string text = formatControllerMap(map);
    EXPECT_EQ(text.substr(0, 8), "0,-1,-1,");

    std::array<std::atomic<int>, 128> back;
    parseControllerMap(text, 320, back);
    for (size_t i = 0; i < 128; ++i) EXPECT_EQ(back[i].load(), map[i].load());

    // Two entries plus 126 fives make the full 128, so the count is right and only values are
    // corrected: 400 drops to 319, one below the limit of 320, and -7 rises to -1.
    std::string damaged = "400,-7";
    for (int i = 2; i < 128; ++i) damaged += ",5";
    parseControllerMap(damaged, 320, back);
    EXPECT_EQ(back[0].load(), 319);
    EXPECT_EQ(back[1].load(), -1);
    EXPECT_EQ(back[2].load(), 5);

    // The map still holds 319 and fives from the parse above, so -1 everywhere shows that old
    // entries are wiped, not kept.
    parseControllerMap("1,2,3", 320, back);          // wrong count clears everything
    for (auto& v : back) EXPECT_EQ(v.load(), -1);
}
