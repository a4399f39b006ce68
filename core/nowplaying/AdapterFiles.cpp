/*
 * Builds the adapter's argument lists from the fixed word arrays and the files found for it, and
 * the command as shown to the user. arguments puts the framework path first when one is set, then
 * the given words; commandText shortens the script and each word through
 * SystemNowPlayingReport::shortPath with the given home.
 */
#include "core/nowplaying/AdapterFiles.hpp"

#include "core/nowplaying/SystemNowPlayingReport.hpp"
#include "core/text/NumberText.hpp"

namespace kelo::AdapterCommand {

namespace {
// Templated on the array size so one helper copies either word array into owned strings.
template <std::size_t N>
std::vector<std::string> words(const std::array<std::string_view, N>& list) {
    return {list.begin(), list.end()};
}
}  // namespace

std::vector<std::string> stream() {
    return words(streamArguments);
}

std::vector<std::string> get() {
    return words(getArguments);
}

std::vector<std::string> send(int commandID) {
    return {"send", text::formatInteger(commandID)};
}

const std::string& executable(const AdapterFiles& files) {
    return files.script;
}

std::vector<std::string> arguments(const AdapterFiles& files, const std::vector<std::string>& tail) {
    std::vector<std::string> out;
    // With no framework the result is just the tail, so stream() gives exactly its three words.
    if (!files.framework.empty()) out.push_back(files.framework);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::string commandText(const AdapterFiles& files, const std::vector<std::string>& tail, std::string_view home) {
    std::string text = SystemNowPlayingReport::shortPath(executable(files), home);
    // Words are shortened one by one and joined with single spaces, so a word holding a space is
    // not quoted.
    for (const auto& word : arguments(files, tail)) text += " " + SystemNowPlayingReport::shortPath(word, home);
    return text;
}

}  // namespace kelo::AdapterCommand
