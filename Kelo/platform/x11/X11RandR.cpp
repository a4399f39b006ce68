#include "Kelo/platform/x11/X11RandR.hpp"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelo::X11RandR {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// EDID blocks are 128 bytes each; four of them cover every monitor in use.
constexpr std::uint32_t kEDIDLongs = 128;

Bytes edidOf(xcb_randr_get_output_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    const std::uint8_t* data = xcb_randr_get_output_property_data(reply);
    const int length = xcb_randr_get_output_property_data_length(reply);
    return length > 0 ? Bytes(data, data + length) : Bytes{};
}

}  // namespace

std::uint32_t defaultRoot(xcb_connection_t* c) {
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    std::uint32_t root = it.rem > 0 ? it.data->root : 0;
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber) return it.data->root;
    }
    return root;
}

// Three round trips whatever the number of outputs: every request whose
// question is known is sent before the first answer is awaited.
std::optional<RandRState> read(xcb_connection_t* c, std::uint32_t root) {
    if (c == nullptr || xcb_connection_has_error(c) != 0 || root == 0) return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (extension == nullptr || extension->present == 0) return std::nullopt;
    static constexpr char kEDID[] = "EDID";
    const auto versionCookie = xcb_randr_query_version(c, 1, 5);
    const auto resourcesCookie = xcb_randr_get_screen_resources_current(c, root);
    const auto edidCookie = xcb_intern_atom(c, 1, sizeof kEDID - 1, kEDID);
    Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(c, versionCookie, nullptr));
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, resourcesCookie, nullptr));
    Reply<xcb_intern_atom_reply_t> edid(xcb_intern_atom_reply(c, edidCookie, nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 2)) return std::nullopt;
    if (!resources) return std::nullopt;
    const bool hasMonitors = version->major_version > 1 || version->minor_version >= 5;
    const xcb_atom_t edidAtom = edid ? edid->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    const xcb_timestamp_t timestamp = resources->config_timestamp;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const auto outputCount =
        static_cast<std::size_t>(xcb_randr_get_screen_resources_current_outputs_length(resources.get()));

    struct Asked {
        xcb_randr_get_output_info_cookie_t info;
        std::optional<xcb_randr_get_output_property_cookie_t> edid;
    };
    std::vector<Asked> asked;
    asked.reserve(outputCount);
    for (std::size_t i = 0; i < outputCount; ++i) {
        Asked a{xcb_randr_get_output_info(c, outputs[i], timestamp), std::nullopt};
        if (edidAtom != XCB_ATOM_NONE) {
            a.edid = xcb_randr_get_output_property(c, outputs[i], edidAtom, XCB_ATOM_ANY, 0, kEDIDLongs, 0, 0);
        }
        asked.push_back(a);
    }
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie;
    if (hasMonitors) monitorsCookie = xcb_randr_get_monitors(c, root, 1);

    RandRState state;
    std::vector<std::optional<xcb_randr_get_crtc_info_cookie_t>> crtcCookies;
    for (std::size_t i = 0; i < outputCount; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(c, asked[i].info, nullptr));
        Reply<xcb_randr_get_output_property_reply_t> property(
            asked[i].edid ? xcb_randr_get_output_property_reply(c, *asked[i].edid, nullptr) : nullptr);
        if (!info) continue;
        RandROutput output;
        output.id = outputs[i];
        output.name = std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                  static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
        output.connected = info->connection == XCB_RANDR_CONNECTION_CONNECTED;
        output.crtc = info->crtc;  // kept only if the CRTC shows a mode, below
        output.edid = edidOf(property.get());
        crtcCookies.push_back(info->crtc != XCB_NONE
                                  ? std::optional(xcb_randr_get_crtc_info(c, info->crtc, timestamp))
                                  : std::nullopt);
        state.outputs.push_back(std::move(output));
    }
    Reply<xcb_randr_get_monitors_reply_t> monitors(
        monitorsCookie ? xcb_randr_get_monitors_reply(c, *monitorsCookie, nullptr) : nullptr);
    std::vector<xcb_get_atom_name_cookie_t> nameCookies;
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            nameCookies.push_back(xcb_get_atom_name(c, it.data->name));
        }
    }

    for (std::size_t i = 0; i < state.outputs.size(); ++i) {
        RandROutput& output = state.outputs[i];
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(
            crtcCookies[i] ? xcb_randr_get_crtc_info_reply(c, *crtcCookies[i], nullptr) : nullptr);
        if (crtc && crtc->mode != XCB_NONE) {
            output.bounds = {static_cast<double>(crtc->x), static_cast<double>(crtc->y),
                             static_cast<double>(crtc->width), static_cast<double>(crtc->height)};
        } else {
            output.crtc = XCB_NONE;
        }
    }
    if (monitors) {
        std::size_t n = 0;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it), ++n) {
            Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, nameCookies[n], nullptr));
            RandRMonitor monitor;
            if (name) {
                monitor.name = std::string(xcb_get_atom_name_name(name.get()),
                                           static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
            }
            monitor.primary = it.data->primary != 0;
            const xcb_randr_output_t* ids = xcb_randr_monitor_info_outputs(it.data);
            monitor.outputs.assign(ids, ids + xcb_randr_monitor_info_outputs_length(it.data));
            state.monitors.push_back(std::move(monitor));
        }
    }
    return state;
}

}  // namespace kelo::X11RandR
