#include "core/slack/SlackAXStep.hpp"

namespace kelo {

namespace {

const char* statusWord(SlackAXStepStatus status) {
    switch (status) {
        case SlackAXStepStatus::ok:
            return "OK";
        case SlackAXStepStatus::failed:
            return "FALHOU";
        case SlackAXStepStatus::skipped:
            return "pulado";
    }
    return "pulado";
}

}  // namespace

std::string SlackAXStep::line() const {
    std::string out = "[";
    out += statusWord(status);
    out += "] ";
    out += title;
    out += ": ";
    out += detail;
    return out;
}

}  // namespace kelo
