#pragma once

#include "core/nowplaying/SystemNowPlayingRun.hpp"
#include "core/nowplaying/SystemNowPlayingStatus.hpp"
#include "core/nowplaying/SystemNowPlayingVerdict.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::SystemNowPlayingHealth {

// The notices shown to the user. The causes named are this desktop's: the
// adapter reads MPRIS players on the session bus.
inline constexpr std::string_view unreadableMessage =
    "Não consegui ler o Now Playing do sistema (o player pode não publicar MPRIS no barramento de sessão — não "
    "confirmado). Spotify e Música seguem funcionando. Copie o diagnóstico em Ajustes > Avançado.";
inline constexpr std::string_view filesMissingMessage =
    "O leitor do Now Playing do sistema não está neste build (falta o programa kelo-nowplaying-adapter). Spotify e "
    "Música seguem funcionando. Detalhes em Ajustes > Avançado.";
inline constexpr std::string_view useSafariTabsTitle = "Usar leitura por abas do Safari (avançado)";

// The verdict of a get run: a launch error, then a time-out, then a non-zero
// exit, and only then its output.
SystemNowPlayingVerdict verdict(const SystemNowPlayingRun& run);

// The notice to show, or nothing.
std::optional<std::string> notice(bool enabled, const SystemNowPlayingStatus& status,
                                  const std::optional<SystemNowPlayingVerdict>& lastVerdict, bool hasSystemSource,
                                  bool safariJSSeesPlaying);

// What an exit code of the adapter's own self-test means. Not called by the application.
std::string testExitText(std::int32_t code);

}  // namespace kelo::SystemNowPlayingHealth
