#pragma once

#include "Kelo/platform/Pasteboard.hpp"

#include <algorithm>

namespace kelo {

// A clipboard in memory: tests read what Kelo wrote and play other programs' copies.
class FakePasteboard final : public Pasteboard {
public:
    struct Write {
        std::string text;
        WriteOptions options;
    };

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override { return types_; }
    std::optional<std::string> text() const override { return text_; }
    std::int64_t writeText(const std::string& text, WriteOptions options = {}) override {
        writes.push_back({text, options});
        text_ = text;
        types_ = {"text/plain"};
        return bump();
    }

    // Another program copies.
    void copyFromOtherProgram(std::optional<std::string> text, std::vector<std::string> types = {"text/plain"}) {
        text_ = std::move(text);
        types_ = std::move(types);
        bump();
    }

    std::vector<Write> writes;

private:
    std::int64_t bump() {
        ++changeCount_;
        emit changed();
        return changeCount_;
    }

    std::int64_t changeCount_ = 0;
    std::optional<std::string> text_;
    std::vector<std::string> types_;
};

}  // namespace kelo
