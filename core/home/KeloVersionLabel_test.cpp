#include "core/home/KeloVersionLabel.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(KeloVersionLabelTest, Text) {
    const struct {
        std::optional<std::string> version;
        std::string label;
    } cases[] = {
        {std::nullopt, ""},   {"", ""},
        {"   ", ""},          {" \n\t", ""},
        {"1.2.3", "v1.2.3"},  {"v1.2.3", "v1.2.3"},
        {"V1.2.3", "v1.2.3"}, {"vv1.2", "vv1.2"},  // only the first "v" is the prefix
        {"Vv1.2", "vv1.2"},   {"  1.0 beta \n", "v1.0 beta"},
        {"v", "v"},           {"\u00a01.0\u2028", "v1.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeloVersionLabel::text(c.version), c.label) << c.version.value_or("none");
}

}  // namespace
}  // namespace kelo
