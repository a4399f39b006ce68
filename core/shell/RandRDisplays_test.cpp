#include "core/shell/EDID.hpp"
#include "core/shell/RandRDisplays.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A 128-byte EDID block of a Dell monitor.
Bytes dellEDID(std::string_view name = "DELL U2720Q") {
    Bytes b(128, 0);
    const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), b.begin());
    b[8] = 0x10;  // "DEL" packed: 00100 00101 01100
    b[9] = 0xAC;
    b[10] = 0x12;  // product 0xA112, little-endian
    b[11] = 0xA1;
    b[12] = 0x30;  // serial 0x30303030
    b[13] = 0x30;
    b[14] = 0x30;
    b[15] = 0x30;
    // First descriptor: a serial-number text, which is not the name.
    b[72 + 3] = 0xFF;
    // Second descriptor: the monitor name, ended by a line feed and padded with blanks.
    b[90 + 3] = 0xFC;
    std::size_t i = 90 + 5;
    for (char c : name) b[i++] = static_cast<std::uint8_t>(c);
    if (i < 108) b[i++] = 0x0A;
    while (i < 108) b[i++] = 0x20;
    return b;
}

TEST(EDIDTest, IdentityAndName) {
    const auto id = EDID::parse(dellEDID());
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->vendorNumber, 4268u);
    EXPECT_EQ(id->productCode, 0xA112u);
    EXPECT_EQ(id->serialNumber, 0x30303030u);
    EXPECT_EQ(id->name, "DELL U2720Q");
}

TEST(EDIDTest, NameIsPrintableAsciiOnly) {
    Bytes b = dellEDID("AB\x01\xE9Z");
    EXPECT_EQ(EDID::parse(b)->name, "ABZ");
    // No name descriptor at all.
    b[90 + 3] = 0xFE;
    EXPECT_EQ(EDID::parse(b)->name, "");
}

TEST(EDIDTest, RejectsShortOrHeaderlessBlocks) {
    Bytes b = dellEDID();
    EXPECT_FALSE(EDID::parse(Bytes(b.begin(), b.begin() + 127)).has_value());
    b[1] = 0x00;
    EXPECT_FALSE(EDID::parse(b).has_value());
    EXPECT_FALSE(EDID::parse({}).has_value());
}

TEST(RandRDisplaysTest, BuiltInConnectors) {
    for (const char* name : {"eDP-1", "eDP1", "LVDS-1", "lvds1", "DSI-1"}) {
        EXPECT_TRUE(RandRDisplays::isBuiltInConnector(name)) << name;
    }
    for (const char* name : {"HDMI-1", "DP-1", "DisplayPort-0", "screen", "VGA-1", "ED", ""}) {
        EXPECT_FALSE(RandRDisplays::isBuiltInConnector(name)) << name;
    }
}

// A laptop panel, a monitor mirroring it, an external monitor and a disconnected port.
RandRState laptopState() {
    RandRState s;
    s.outputs = {
        {0x42, "eDP-1", true, 0x50, {0, 0, 2880, 1800}, {}},
        {0x43, "HDMI-1", true, 0x51, {0, 0, 2880, 1800}, dellEDID()},
        {0x44, "DP-1", true, 0x52, {2880, 0, 3840, 2160}, dellEDID("U2720Q")},
        {0x45, "DP-2", false, 0, {}, {}},
        {0x46, "DP-3", true, 0, {}, {}},
    };
    s.monitors = {{"eDP-1", true, {0x42, 0x43}}, {"Desk", false, {0x44}}};
    return s;
}

TEST(RandRDisplaysTest, DisplayNumberOfAToolkitScreen) {
    const RandRState s = laptopState();
    EXPECT_EQ(RandRDisplays::displayID(s, "eDP-1", {}), 0x42u);  // monitor name
    EXPECT_EQ(RandRDisplays::displayID(s, "Desk", {}), 0x44u);  // monitor with another name
    EXPECT_EQ(RandRDisplays::displayID(s, "HDMI-1", {}), 0x43u);  // output name
    EXPECT_EQ(RandRDisplays::displayID(s, ":0.0", {2880, 0, 3840, 2160}), 0x44u);  // geometry
    EXPECT_EQ(RandRDisplays::displayID(s, ":0.0", {1, 0, 3840, 2160}), std::nullopt);
    EXPECT_EQ(RandRDisplays::displayID(s, "DP-2", {}), 0x45u);
}

TEST(RandRDisplaysTest, OnlineDisplaysAndTheirFacts) {
    const RandRState s = laptopState();
    EXPECT_EQ(RandRDisplays::onlineDisplays(s), (std::vector<std::uint32_t>{0x42, 0x43, 0x44, 0x46}));

    // Server pixels to the y-up space of a 2880 × 1800 main screen at scale 2.
    const auto toScreenSpace = [](const Rect& r) {
        return Rect{r.minX() / 2, (1800 - r.maxY()) / 2, r.width() / 2, r.height() / 2};
    };
    const auto displays = RandRDisplays::displays(s, {0x42, 0x44}, toScreenSpace);
    ASSERT_EQ(displays.size(), 4u);
    EXPECT_EQ(displays.at(0x42), (KeloDisplayInfo{{0, 0, 1440, 900}, true, 0, true, 0, 0, 0}));
    EXPECT_EQ(displays.at(0x43), (KeloDisplayInfo{{0, 0, 1440, 900}, true, 0x42, false, 4268, 0xA112, 0x30303030}));
    EXPECT_EQ(displays.at(0x44), (KeloDisplayInfo{{1440, -180, 1920, 1080}, true, 0, false, 4268, 0xA112, 0x30303030}));
    EXPECT_EQ(displays.at(0x46), (KeloDisplayInfo{{}, false, 0, false, 0, 0, 0}));
}

TEST(RandRDisplaysTest, TheScreenHoldingDisplayIsTheOriginalOfAMirrorGroup) {
    const RandRState s = laptopState();
    const auto identity = [](const Rect& r) { return r; };
    // When only the HDMI output has a toolkit screen, the panel mirrors it.
    const auto displays = RandRDisplays::displays(s, {0x43}, identity);
    EXPECT_EQ(displays.at(0x42).mirrorsDisplay, 0x43u);
    EXPECT_EQ(displays.at(0x43).mirrorsDisplay, 0u);
    // Without any toolkit screen, the server's order decides.
    EXPECT_EQ(RandRDisplays::displays(s, {}, identity).at(0x43).mirrorsDisplay, 0x42u);
}

TEST(RandRDisplaysTest, NameFromEDIDElseFallback) {
    const RandRState s = laptopState();
    EXPECT_EQ(RandRDisplays::displayName(s, 0x43, "HDMI-1"), "DELL U2720Q");
    EXPECT_EQ(RandRDisplays::displayName(s, 0x42, "eDP-1"), "eDP-1");
    EXPECT_EQ(RandRDisplays::displayName(s, 0x99, "x"), "x");
}

}  // namespace
}  // namespace kelo
