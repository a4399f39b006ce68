#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The sites whose Safari tabs may be read and controlled: normalised host
// names, no duplicates, in the order given, at most `maxHosts`.
class SafariHostPolicy {
public:
    // A video site, its music subdomain, a streaming service's web player, an
    // audio-sharing site, a streaming site and an artist-store music site. The
    // first is also the site whose next button the control script knows.
    static constexpr std::array<std::string_view, 6> defaultHosts{
        "youtube.com", "music.youtube.com", "open.spotify.com", "soundcloud.com", "deezer.com", "bandcamp.com"};
    static constexpr std::size_t maxHosts = 50;

    SafariHostPolicy() = default;
    // Each entry normalised; invalid ones and repeats dropped; stops at `maxHosts`.
    explicit SafariHostPolicy(const std::vector<std::string>& hosts);

    // The policy of `defaultHosts`, used while the user never stored a list.
    static SafariHostPolicy standard();
    // The user's text: entries split at line breaks, commas, semicolons, spaces and tabs.
    static SafariHostPolicy parse(std::string_view text);

    // The bare lower-case host of an entry (a full address, "*.", "www.", a
    // user, a port and a path are taken off), or nothing when what is left is
    // not a valid host name.
    static std::optional<std::string> normalizeHost(std::string_view entry);
    // The lower-case host of an http or https address, or nothing. Not
    // validated: admission decides.
    static std::optional<std::string> hostOfURL(std::string_view url);
    // The site has the next and previous buttons the control script clicks.
    static bool supportsNext(std::string_view host);

    // The host is one of the list or a subdomain of one.
    bool allows(std::string_view host) const;
    bool allowsURL(std::string_view url) const;

    const std::vector<std::string>& hosts() const { return hosts_; }
    // The hosts one per line, no line feed after the last.
    std::string text() const;

    bool operator==(const SafariHostPolicy&) const = default;

private:
    std::vector<std::string> hosts_;
};

}  // namespace kelo
