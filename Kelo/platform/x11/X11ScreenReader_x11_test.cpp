// The screen reader on a real X server: RandR as another client changes it.
#include "Kelo/platform/x11/X11ScreenReader.hpp"

#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace kelo {
namespace {

// A 128-byte EDID base block whose only descriptor is the monitor's name.
Bytes edidNamed(std::string_view name) {
    Bytes b(128, 0);
    const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), b.begin());
    b[54 + 3] = 0xFC;
    std::size_t i = 54 + 5;
    for (char c : name) b[i++] = static_cast<std::uint8_t>(c);
    b[i++] = 0x0A;
    while (i < 72) b[i++] = 0x20;
    return b;
}

// Sets an output's EDID from a connection of its own, as the server's driver would.
void setEDID(std::uint32_t output, const Bytes& edid) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 4, "EDID"), nullptr);
    ASSERT_NE(atom, nullptr);
    auto* error = xcb_request_check(
        c, xcb_randr_change_output_property_checked(c, output, atom->atom, XCB_ATOM_INTEGER, 8,
                                                    XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(edid.size()),
                                                    edid.data()));
    EXPECT_EQ(error, nullptr) << "X error " << (error ? int(error->error_code) : 0);
    std::free(error);
    std::free(atom);
    xcb_disconnect(c);
}

TEST(X11ScreenReaderX11Test, RandRIsReadOncePerTurnOfTheLoop) {
    KELO_REQUIRE_X11();
    X11ScreenReader reader;
    const KeloScreenSnapshot first = reader.snapshot();
    ASSERT_FALSE(first.screens.empty());
    ASSERT_EQ(first.onlineDisplays.size(), 1u) << "the server's RandR did not answer";
    const KeloScreen& screen = first.screens.front();
    ASSERT_TRUE(screen.displayID.has_value());
    const std::string unnamed = screen.localizedName;
    ASSERT_NE(unnamed, "KELO TESTE");

    setEDID(*screen.displayID, edidNamed("KELO TESTE"));
    // Within this turn the reader keeps what it read...
    EXPECT_EQ(reader.snapshot().screens.front().localizedName, unnamed);
    // ...and once the loop has turned it reads the server again, EDID included.
    QCoreApplication::processEvents();
    EXPECT_EQ(reader.snapshot().screens.front().localizedName, "KELO TESTE");
    // A reader of its own reads for itself.
    setEDID(*screen.displayID, edidNamed("OUTRO NOME"));
    EXPECT_EQ(X11ScreenReader().snapshot().screens.front().localizedName, "OUTRO NOME");
}

}  // namespace
}  // namespace kelo
