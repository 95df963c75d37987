// A map whose "files" element names no view (an empty or a missing "view"): there is no
// view file to read, so the mapviews folder itself is never opened as one; the map keeps
// the view it had and the reader notes the skip instead of failing an assertion.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Dictionary/Config/Config.h"
#include "Classes/Dictionary/GameDictionary/GameDictionary.h"
#include "support/AssertionRecorder.h"
#include "support/ScratchFolder.h"

namespace {

TEST(MapViewNameTest, AMapThatNamesNoViewKeepsItsViewAndOpensNothing) {
    AssertionRecorder assertions;
    ScratchFolder tmp;
    Config config;
    config.Paths.MapViewsPath = tmp / "mapviews/";
    tmp.Write("mapviews/v.xml",
              "<view><camera a=\"45\" b=\"-40\" c=\"180\" d=\"110\"/>"
              "<point x=\"7\" y=\"8\" z=\"9\"/></view>");
    const std::string maps = tmp.Write(
        "maps/maps.xml",
        "<maps><map name=\"One\"><files mesh=\"m.pod\" meshA=\"\" data=\"d.xml\" view=\"v.xml\" music=\"\"/></map>"
        "<map name=\"Empty\"><files mesh=\"m.pod\" meshA=\"\" data=\"d.xml\" view=\"\" music=\"\"/></map>"
        "<map name=\"Missing\"><files mesh=\"m.pod\" meshA=\"\" data=\"d.xml\" music=\"\"/></map></maps>");
    GameDictionary dictionary;
    GameDictionary::MapTable table;
    ASSERT_TRUE(dictionary.ReadMaps(maps, table, config));
    ASSERT_EQ(3u, table.size());
    for (const char* name : {"Empty", "Missing"}) {
        const MapDefinition& map = table.at(name);
        EXPECT_EQ("", map.files.view) << name;
        EXPECT_FLOAT_EQ(45.0f, map.view.camera[0]) << name << ": the view read before";
        ASSERT_EQ(6u, map.view.points.size()) << name;
        EXPECT_FLOAT_EQ(7.0f, map.view.points[0].x) << name;
    }
    EXPECT_TRUE(assertions.Messages().empty()) << assertions.Last();
    int notes = 0;
    for (const std::string& line : dictionary.GetSkipped())
        if (line.find("names no view") != std::string::npos) ++notes;
    EXPECT_EQ(2, notes);
}

}  // namespace
