#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The now-playing adapter's files, all absolute paths. Here the adapter is one
// program, kelo-nowplaying-adapter, run directly: `script` is that program and
// `framework` stays empty.
struct AdapterFiles {
    std::string directory;
    std::string script;
    std::string framework;

    bool operator==(const AdapterFiles&) const = default;
};

// The adapter's command lines. No shell ever sees them: the program gets these
// words as its arguments.
namespace AdapterCommand {

inline constexpr std::string_view programName = "kelo-nowplaying-adapter";

inline constexpr std::array<std::string_view, 3> streamArguments{"stream", "--micros", "--debounce=150"};
inline constexpr std::array<std::string_view, 3> getArguments{"get", "--micros", "--no-artwork"};
// Removed from every adapter child's environment.
inline constexpr std::array<std::string_view, 4> cleanedEnvironment{"PERL5OPT", "PERL5LIB", "PERLLIB", "PERL5DB"};

inline constexpr double getTimeout = 8;  // seconds
inline constexpr double sendTimeout = 5;

std::vector<std::string> stream();
std::vector<std::string> get();
// "send" and the command number in decimal.
std::vector<std::string> send(int commandID);

// What to execute, and its arguments (the program's own name not included).
const std::string& executable(const AdapterFiles& files);
std::vector<std::string> arguments(const AdapterFiles& files, const std::vector<std::string>& tail);

// The command line as the user and the report see it: the program and every
// word, each with the home folder written "~", joined by spaces, no quoting.
std::string commandText(const AdapterFiles& files, const std::vector<std::string>& tail, std::string_view home);

}  // namespace AdapterCommand

}  // namespace kelo
