#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// A script's result. Callers treat a present `errorMessage` as failure.
namespace AppleScriptRunner {

struct Outcome {
    // Present on success (empty when the script returned nothing readable as text).
    std::optional<std::string> text;
    std::optional<int> errorCode;
    std::optional<std::string> errorMessage;

    bool failed() const { return errorMessage.has_value(); }
    static Outcome success(std::string value) { return {std::move(value), std::nullopt, std::nullopt}; }
    static Outcome failure(std::optional<int> code, std::string message) {
        return {std::nullopt, code, std::move(message)};
    }

    bool operator==(const Outcome&) const = default;
};

struct DataOutcome {
    // Absent when the result carried no bytes.
    std::optional<Bytes> data;
    std::optional<int> errorCode;
    std::optional<std::string> errorMessage;

    bool failed() const { return errorMessage.has_value(); }
    static DataOutcome failure(std::optional<int> code, std::string message) {
        return {std::nullopt, code, std::move(message)};
    }

    bool operator==(const DataOutcome&) const = default;
};

// The message of a script that cannot be run at all (it has no error number).
inline constexpr const char* invalidScriptMessage = "script inválido";

}  // namespace AppleScriptRunner

// Where the Apple Event queue's work ends up: the scripts sent to the players
// and the Automation permission question. Every call blocks and is made only
// from the queue's own threads, never from the main thread; calls may come
// from two threads at once (the serial worker and a pending permission call).
class ScriptBackend {
public:
    virtual ~ScriptBackend() = default;

    // Whether the application runs at all (nothing is asked of it).
    virtual bool isRunning(const std::string& bundleID) = 0;
    // The Automation status code for sending it events (AutomationStatusCode).
    // May block for a long time; the queue bounds how long it waits.
    virtual std::int32_t determinePermission(const std::string& bundleID, bool askUserIfNeeded) = 0;
    // `source` is the script as sent, already inside its time-out block.
    virtual AppleScriptRunner::Outcome runScript(const std::string& source) = 0;
    virtual AppleScriptRunner::DataOutcome runScriptData(const std::string& source) = 0;
};

}  // namespace kelo
