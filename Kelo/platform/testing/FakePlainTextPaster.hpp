#pragma once

#include "Kelo/platform/PlainTextPaster.hpp"

namespace kelo {

// Paste keys in memory: tests hold modifiers down and count the pastes.
class FakePlainTextPaster final : public PlainTextPaster {
public:
    bool held = false;
    bool canPost = true;
    int releases = 0;
    int pastes = 0;

    bool modifiersHeld() override { return held; }
    void releaseHeldModifiers() override {
        ++releases;
        held = false;
    }
    bool postPasteKeys() override {
        if (!canPost) return false;
        ++pastes;
        return true;
    }
};

}  // namespace kelo
