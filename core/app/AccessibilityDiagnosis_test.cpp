/*
 * Checks the accessibility verdict table, the guidance and restart rules, the labels, and the
 * AXProbeResult log strings and error-code mapping.
 */
#include "core/app/AccessibilityDiagnosis.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using V = AccessibilityVerdict;

// Covers every probe kind with trusted on and off.
TEST(AccessibilityDiagnosisTest, VerdictTable) {
    struct Case {
        bool trusted;
        AXProbeResult probe;
        V verdict;
    };
    // Any non-success probe from an untrusted session gives notGranted. From a trusted one, only
    // apiDisabled gives staleGrant.
    const Case cases[] = {
        {false, AXProbeResult::success(), V::working},  // the real call wins over the static answer
        {true, AXProbeResult::success(), V::working},
        {true, AXProbeResult::apiDisabled(), V::staleGrant},
        {true, AXProbeResult::noTarget(), V::workingUnverified},
        {true, AXProbeResult::other(-25204), V::workingUnverified},
        {false, AXProbeResult::apiDisabled(), V::notGranted},
        {false, AXProbeResult::noTarget(), V::notGranted},
        {false, AXProbeResult::other(3), V::notGranted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe.logText() + (c.trusted ? " trusted" : " untrusted"));
        EXPECT_EQ(AccessibilityDiagnosis::evaluate(c.trusted, c.probe), c.verdict);
    }
    EXPECT_TRUE(isUsable(V::working));
    EXPECT_TRUE(isUsable(V::workingUnverified));
    EXPECT_FALSE(isUsable(V::notGranted));
    EXPECT_FALSE(isUsable(V::staleGrant));
}

// The table below checks guidance presence and the restart offer together; they must agree row by
// row.
TEST(AccessibilityDiagnosisTest, GuidanceAndRestartOffer) {
    struct Case {
        V verdict;
        bool attempted;
        bool hasGuidance;
        bool restart;
    };
    // notGranted gets help and a restart only after an attempt; staleGrant gets both either way.
    const Case cases[] = {
        {V::working, false, false, false},          {V::working, true, false, false},
        {V::workingUnverified, true, false, false}, {V::notGranted, false, false, false},
        {V::notGranted, true, true, true},          {V::staleGrant, false, true, true},
        {V::staleGrant, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(label(c.verdict) + (c.attempted ? " attempted" : ""));
        EXPECT_EQ(AccessibilityDiagnosis::guidance(c.verdict, c.attempted).has_value(), c.hasGuidance);
        EXPECT_EQ(AccessibilityDiagnosis::offersRestart(c.verdict, c.attempted), c.restart);
    }
    // The Linux texts send the user to the X11 session, never to a settings list or tccutil.
    for (V v : {V::notGranted, V::staleGrant}) {
        // Per the table above, both verdicts return a text when attempted, so dereferencing the
        // optional here holds.
        const auto text = *AccessibilityDiagnosis::guidance(v, true);
        EXPECT_NE(text.find("sessão Xorg"), std::string::npos) << text;
        EXPECT_EQ(text.find("tccutil"), std::string::npos) << text;
    }
}

// fromErrorCode maps 0 to success and the refusal code -25211 to apiDisabled. Anything else, such
// as 7, is kept as other(code).
TEST(AccessibilityDiagnosisTest, LabelsAndProbeLogText) {
    EXPECT_EQ(label(V::working), "funcionando (chamada real ao gerenciador de janelas ok)");
    EXPECT_EQ(label(V::workingUnverified), "marcada como confiável; chamada real não confirmada");
    EXPECT_EQ(label(V::notGranted), "não liberada para este processo");

    EXPECT_EQ(AXProbeResult::success().logText(), "success");
    EXPECT_EQ(AXProbeResult::apiDisabled().logText(), "apiDisabled");
    EXPECT_EQ(AXProbeResult::noTarget().logText(), "noTarget");
    EXPECT_EQ(AXProbeResult::other(-25204).logText(), "other(-25204)");
    EXPECT_EQ(AXProbeResult::fromErrorCode(0), AXProbeResult::success());
    EXPECT_EQ(AXProbeResult::fromErrorCode(-25211), AXProbeResult::apiDisabled());
    EXPECT_EQ(AXProbeResult::fromErrorCode(7), AXProbeResult::other(7));
}

}  // namespace
}  // namespace kelo
