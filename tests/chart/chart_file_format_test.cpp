// The chart's format from the file name's ending.

#include <gtest/gtest.h>

#include "chart/chart_file.hpp"

namespace vorn {
namespace {

TEST(ChartFormatOf, TheEndingInAnyCaseNamesTheFormat) {
    // Only the last ending counts, so x.svg.png is a PNG. A name that is nothing but an ending
    // (.svg, dir/.png), an ending without its dot (skysvg) and a path closed by a slash all have
    // no format.
    const struct {
        const char* path;
        std::optional<ChartFormat> format;
    } cases[] = {
        {"sky.svg", ChartFormat::Svg},
        {"out/sky.PDF", ChartFormat::Pdf},
        {"/tmp/a.b.Png", ChartFormat::Png},
        {"x.svg.png", ChartFormat::Png},
        {"sky.jpg", std::nullopt},
        {"sky", std::nullopt},
        {".svg", std::nullopt},
        {"dir/.png", std::nullopt},
        {"svg", std::nullopt},
        {"", std::nullopt},
        {"sky.svg/", std::nullopt},
        {"skysvg", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartFormatOf(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace vorn
