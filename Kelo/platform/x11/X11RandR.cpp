#include "Kelo/platform/x11/X11RandR.hpp"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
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

xcb_atom_t existingAtom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
    Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply) return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

Bytes outputEDID(xcb_connection_t* c, xcb_randr_output_t output, xcb_atom_t edidAtom) {
    if (edidAtom == XCB_ATOM_NONE) return {};
    const auto cookie = xcb_randr_get_output_property(c, output, edidAtom, XCB_ATOM_ANY, 0, kEDIDLongs, 0, 0);
    Reply<xcb_randr_get_output_property_reply_t> reply(xcb_randr_get_output_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    const std::uint8_t* data = xcb_randr_get_output_property_data(reply.get());
    const int length = xcb_randr_get_output_property_data_length(reply.get());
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

std::optional<RandRState> read(xcb_connection_t* c, std::uint32_t root) {
    if (c == nullptr || xcb_connection_has_error(c) != 0 || root == 0) return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (extension == nullptr || extension->present == 0) return std::nullopt;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 2)) return std::nullopt;
    const bool hasMonitors = version->major_version > 1 || version->minor_version >= 5;

    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources) return std::nullopt;
    const xcb_timestamp_t timestamp = resources->config_timestamp;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());

    // Ask for every output at once, then collect the answers in order.
    std::vector<xcb_randr_get_output_info_cookie_t> cookies;
    for (int i = 0; i < outputCount; ++i) cookies.push_back(xcb_randr_get_output_info(c, outputs[i], timestamp));
    const xcb_atom_t edidAtom = existingAtom(c, "EDID");

    RandRState state;
    for (int i = 0; i < outputCount; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(c, cookies[i], nullptr));
        if (!info) continue;
        RandROutput output;
        output.id = outputs[i];
        output.name = std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                  static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
        output.connected = info->connection == XCB_RANDR_CONNECTION_CONNECTED;
        if (info->crtc != XCB_NONE) {
            Reply<xcb_randr_get_crtc_info_reply_t> crtc(
                xcb_randr_get_crtc_info_reply(c, xcb_randr_get_crtc_info(c, info->crtc, timestamp), nullptr));
            if (crtc && crtc->mode != XCB_NONE) {
                output.crtc = info->crtc;
                output.bounds = {static_cast<double>(crtc->x), static_cast<double>(crtc->y),
                                 static_cast<double>(crtc->width), static_cast<double>(crtc->height)};
            }
        }
        output.edid = outputEDID(c, outputs[i], edidAtom);
        state.outputs.push_back(std::move(output));
    }

    if (hasMonitors) {
        Reply<xcb_randr_get_monitors_reply_t> monitors(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
        if (monitors) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                RandRMonitor monitor;
                monitor.name = atomName(c, it.data->name);
                monitor.primary = it.data->primary != 0;
                const xcb_randr_output_t* ids = xcb_randr_monitor_info_outputs(it.data);
                monitor.outputs.assign(ids, ids + xcb_randr_monitor_info_outputs_length(it.data));
                state.monitors.push_back(std::move(monitor));
            }
        }
    }
    return state;
}

}  // namespace kelo::X11RandR
