/*
 * Checks the list and map helpers on small literal values: slicing, joining to text, cleaning,
 * shuffling, sorting and lookups with a fallback. Most cases sit at the edges, such as an index
 * past the end, an empty list, a null pointer or an absent key. The tests share no state.
 */
#include "foundation/ListExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

TEST(ListExtension, SubArrayDistinguishesNoneFromEmpty) {
    const std::vector<int> three{1, 2, 3};
    // A start at or past the end gives an empty list, but an empty source gives no value even for
    // start 0. The third argument is a length, cut to what is left: from index 1, a length of 10
    // yields the two remaining elements.
    EXPECT_EQ(ListExtension::SubArray(three, 2), (std::vector<int>{3}));
    EXPECT_EQ(ListExtension::SubArray(three, 3), std::vector<int>{});
    EXPECT_EQ(ListExtension::SubArray(three, 7), std::vector<int>{});
    EXPECT_EQ(ListExtension::SubArray(std::vector<int>{}, 0), std::nullopt);
    EXPECT_EQ(ListExtension::SubArray(three, 1, 1), (std::vector<int>{2}));
    EXPECT_EQ(ListExtension::SubArray(three, 1, 10), (std::vector<int>{2, 3}));
}

TEST(ListExtension, ToCsvJoinsRowsAndGrids) {
    EXPECT_EQ(ListExtension::ToCSV(std::vector<std::string>{"only"}, "$"), "only");
    EXPECT_EQ(ListExtension::ToCSV(std::vector<std::string>{}, "$"), "");
    EXPECT_EQ(ListExtension::ToCSV(std::vector<int>{1, -2, 3}, "#"), "1#-2#3");
    // In a grid each row ends with a newline, the last one included, whereas a single row gets
    // none.
    EXPECT_EQ(ListExtension::ToCSV(std::vector<std::vector<int>>{{1, 2}, {3}}, ","), "1,2\n3\n");
}

// Passes each field with its name to the visitor. The pointer starts out null and stands for an
// absent field.
struct Sample {
    int a = 1;
    std::shared_ptr<std::string> b;
    std::string c = "x";
    template <class R>
    void reflect(R& r) {
        r("a", a);
        r("b", b);
        r("c", c);
    }
};

TEST(ListExtension, ToCsvByReflectionWritesNilForAbsentFields) {
    Sample sample;
    // A null pointer is written as nil, and a set one as the text it points to. Columns follow the
    // order of the calls in reflect.
    EXPECT_EQ(ListExtension::ToCSVByReflection(sample, ","), "1,nil,x");
    sample.b = std::make_shared<std::string>("set");
    EXPECT_EQ(ListExtension::ToCSVByReflection(sample, ";"), "1;set;x");
}

TEST(ListExtension, CleanShuffleAndSort) {
    std::vector<std::shared_ptr<int>> items{std::make_shared<int>(1), nullptr, std::make_shared<int>(2),
                                            nullptr};
    ListExtension::Clean(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(*items[0], 1);
    EXPECT_EQ(*items[1], 2);

    std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 8};
    // The check sorts a copy, so it asks just that no number is lost or doubled and does not
    // depend on the order this seed gives.
    std::mt19937 generator(7);
    ListExtension::Shuffle(numbers, generator);
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::vector<std::pair<int, int>> pairs{{2, 1}, {1, 9}, {2, 0}, {1, 3}};
    // Each comparator returns a negative, zero or positive number, and the next one decides when
    // the previous gives 0. {2, 1} and {2, 0} tie on the first, then 1 - 0 puts {2, 0} ahead. The
    // flag true reverses the whole order, second key included.
    const std::function<int(const std::pair<int, int>&, const std::pair<int, int>&)> byFirstThenSecond[] = {
        [](const auto& x, const auto& y) { return x.first - y.first; },
        [](const auto& x, const auto& y) { return x.second - y.second; }};
    ListExtension::SmartSort(pairs, false, byFirstThenSecond);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 3}, {1, 9}, {2, 0}, {2, 1}}));
    ListExtension::SmartSort(pairs, true, byFirstThenSecond);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}, {1, 9}, {1, 3}}));
}

TEST(ListExtension, MapConveniences) {
    const std::vector<int> values{5, 6};
    // An index outside either end, negative ones too, gives the fallback instead of reading the
    // vector.
    EXPECT_EQ(ListExtension::GetValue(values, 1, -1), 6);
    EXPECT_EQ(ListExtension::GetValue(values, 2, -1), -1);
    EXPECT_EQ(ListExtension::GetValue(values, -1, -1), -1);

    std::map<std::string, int> dict;
    ListExtension::SetValue(dict, "a", 1);
    // Setting an existing key replaces its value. A lookup without a fallback reports an absent
    // key as no value.
    ListExtension::SetValue(dict, "a", 2);
    EXPECT_EQ(ListExtension::GetValue(dict, "a"), 2);
    EXPECT_EQ(ListExtension::GetValue(dict, "z"), std::nullopt);
    EXPECT_EQ(ListExtension::GetValue(dict, "z", 9), 9);
    EXPECT_TRUE(ListExtension::TryDelete(dict, "a"));
    EXPECT_FALSE(ListExtension::TryDelete(dict, "a"));
    EXPECT_TRUE(ListExtension::Keys(dict).empty());
}

}  // namespace
