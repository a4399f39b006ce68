#include "core/modules/ModuleDescriptor.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using json = nlohmann::ordered_json;

TEST(PermissionKindTest, NamesAndJsonRoundTrip) {
    EXPECT_EQ(PermissionKind::automation("com.spotify.client").portugueseName(), "Automação (com.spotify.client)");
    EXPECT_EQ(PermissionKind::folder("Downloads").portugueseName(), "Pasta Downloads");
    EXPECT_EQ(PermissionKind::pasteboard().portugueseName(), "Área de transferência");
    for (const auto& kind :
         {PermissionKind::automation("x"), PermissionKind::folder("y"), PermissionKind::accessibility(),
          PermissionKind::calendar(), PermissionKind::pasteboard()}) {
        const json j = kind;
        EXPECT_EQ(j.get<PermissionKind>(), kind) << j.dump();
    }
    EXPECT_EQ(json(PermissionKind::automation("x")).dump(), R"({"automation":{"bundleID":"x"}})");
    EXPECT_EQ(json(PermissionKind::calendar()).dump(), R"({"calendar":{}})");
}

TEST(PermissionKindTest, MalformedJsonFailsToDecode) {
    for (const char* bad : {R"({})", R"({"calendar":{},"pasteboard":{}})", R"({"automation":{}})", R"({"camera":{}})",
                            R"("calendar")", R"({"folder":{"name":3}})"}) {
        EXPECT_THROW(json::parse(bad).get<PermissionKind>(), std::exception) << bad;
    }
}

TEST(PermissionStateTest, WorstAndText) {
    using S = PermissionState;
    EXPECT_EQ(worstPermissionState({}), S::notRequired);
    EXPECT_EQ(worstPermissionState({S::granted, S::unknown}), S::unknown);
    EXPECT_EQ(worstPermissionState({S::unknown, S::denied}), S::denied);
    EXPECT_EQ(worstPermissionState({S::notRequired, S::granted}), S::granted);
    EXPECT_EQ(permissionStateFromString("granted"), S::granted);
    EXPECT_FALSE(permissionStateFromString("Granted"));
}

TEST(ModuleDescriptorTest, RegisteredDescriptorsRoundTripThroughJson) {
    for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                          ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
        const json j = d;
        EXPECT_EQ(j.get<ModuleDescriptor>(), d) << j.dump();
    }
    EXPECT_EQ(
        json(ModuleDescriptors::home()).dump(),
        R"({"id":"home","title":"Início","systemImage":"house.fill","permissions":[],"enabledByDefault":true,"preferredCardSize":"small"})");
    EXPECT_EQ(ModuleDescriptors::music().permissions.size(), 2u);
}

}  // namespace
}  // namespace kelo
