/*
 * Checks permission labels, JSON round trips and exact JSON text, and the rejection of malformed
 * permission JSON. It also covers state ranking and state text. Each built-in descriptor is pinned
 * to a literal JSON string, checked in both directions.
 */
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
        // Every kind is encoded, then decoded, and must compare equal. This keeps the names
        // kindName writes in step with the names from_json reads.
        const json j = kind;
        EXPECT_EQ(j.get<PermissionKind>(), kind) << j.dump();
    }
    // dump without an indent gives compact text without spaces, so the exact literal can be
    // compared.
    EXPECT_EQ(json(PermissionKind::automation("x")).dump(), R"({"automation":{"bundleID":"x"}})");
    EXPECT_EQ(json(PermissionKind::calendar()).dump(), R"({"calendar":{}})");
}

TEST(PermissionKindTest, MalformedJsonFailsToDecode) {
    // Covers an empty object, two keys, a missing bundleID, an unknown kind, a bare string and a
    // wrong payload type. Any std::exception is accepted because some of these errors come from
    // the library.
    for (const char* bad : {R"({})", R"({"calendar":{},"pasteboard":{}})", R"({"automation":{}})", R"({"camera":{}})",
                            R"("calendar")", R"({"folder":{"name":3}})"}) {
        EXPECT_THROW(json::parse(bad).get<PermissionKind>(), std::exception) << bad;
    }
}

TEST(PermissionStateTest, WorstAndText) {
    using S = PermissionState;
    EXPECT_EQ(worstPermissionState({}), S::notRequired);
    // Mixed lists: the worse state wins regardless of its position.
    EXPECT_EQ(worstPermissionState({S::granted, S::unknown}), S::unknown);
    EXPECT_EQ(worstPermissionState({S::unknown, S::denied}), S::denied);
    EXPECT_EQ(worstPermissionState({S::notRequired, S::granted}), S::granted);
    EXPECT_EQ(permissionStateFromString("granted"), S::granted);
    // The match is case-sensitive.
    EXPECT_FALSE(permissionStateFromString("Granted"));
}

// Each registered descriptor, pinned as its literal JSON form: a wrong card
// size, default or permission shows here.
TEST(ModuleDescriptorTest, RegisteredDescriptorsAreExactlyTheTable) {
    const std::vector<std::pair<ModuleDescriptor, std::string>> table = {
        {ModuleDescriptors::home(),
         R"({"id":"home","title":"Início","systemImage":"house.fill","permissions":[],"enabledByDefault":true,)"
         R"("preferredCardSize":"small"})"},
        {ModuleDescriptors::music(),
         R"({"id":"musica","title":"Música","systemImage":"music.note","permissions":[{"automation":)"
         R"({"bundleID":"com.spotify.client"}},{"automation":{"bundleID":"com.apple.Music"}}],)"
         R"("enabledByDefault":true,"preferredCardSize":"medium"})"},
        {ModuleDescriptors::clipboard(),
         R"({"id":"clipboard","title":"Clipboard","systemImage":"doc.on.clipboard","permissions":[{"pasteboard":{}}],)"
         R"("enabledByDefault":true,"preferredCardSize":"medium"})"},
        {ModuleDescriptors::notes(),
         R"({"id":"notas","title":"Notas","systemImage":"note.text","permissions":[],"enabledByDefault":true,)"
         R"("preferredCardSize":"medium"})"},
        {ModuleDescriptors::calculator(),
         R"({"id":"calculadora","title":"Calculadora","systemImage":"plus.forwardslash.minus","permissions":[],)"
         R"("enabledByDefault":true,"preferredCardSize":"small"})"},
    };
    for (const auto& [descriptor, literal] : table) {
        // ordered_json keeps the insertion order from to_json, so key order is part of the
        // comparison. The literal is then decoded and must equal the descriptor.
        EXPECT_EQ(json(descriptor).dump(), literal);
        EXPECT_EQ(json::parse(literal).get<ModuleDescriptor>(), descriptor) << literal;
    }
}

}  // namespace
}  // namespace kelo
