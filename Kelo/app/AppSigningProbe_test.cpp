/*
 * Tests the signing probe against executable shell scripts that play codesign, written into a
 * temporary directory named after the process id. It also tests the signing-info cache's single
 * background read and the fixed answers given without a codesign binary.
 */
#include "Kelo/app/AppSigningProbe.hpp"

#include "Kelo/app/SigningInfo.hpp"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class FakeCodesign : public ::testing::Test {
protected:
    FakeCodesign() : dir_(fs::temp_directory_path() / ("kelo-codesign-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~FakeCodesign() override { fs::remove_all(dir_); }

    // Writes `body` after a shell line into an executable file named codesign in the test
    // directory and returns its path; each call overwrites the previous script.
    std::string script(const std::string& body) {
        const auto path = dir_ / "codesign";
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
        return path.string();
    }

    fs::path dir_;
};

TEST_F(FakeCodesign, ReportOnStandardErrorIsParsed) {
    // A lot on standard output first: the probe must not stall on it.
    const auto codesign =
        script("head -c 300000 /dev/zero\n"
               "printf 'Executable=%s\\nIdentifier=app.kelo.Kelo\\nCodeDirectory v=20400 flags=0x2(adhoc) hashes=1\\n"
               "Signature=adhoc\\nTeamIdentifier=not set\\n' \"$3\" >&2\n");
    // The probe passes -dv, --verbose=2 and the bundle path, so $3 in the script prints
    // /opt/Kelo.app as the Executable line.
    const auto result = AppSigningProbe::run(codesign, "/opt/Kelo.app");
    ASSERT_TRUE(result.details) << result.error.value_or("");
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(*result.details, (CodesignDetails{"app.kelo.Kelo", {}, std::nullopt, "adhoc", true}));
}

TEST_F(FakeCodesign, FailuresBecomeText) {
    // A non-zero exit gives only the exit-code text, whatever the script wrote to standard error.
    EXPECT_EQ(AppSigningProbe::run(script("echo 'not signed at all' >&2\nexit 1\n"), "/x"),
              (AppSigningProbe::Result{std::nullopt, "codesign saiu com código 1"}));

    const auto missing = AppSigningProbe::run((dir_ / "absent").string(), "/x");
    EXPECT_EQ(missing.details, std::nullopt);
    ASSERT_TRUE(missing.error);
    // rfind at position 0 checks only the prefix, because the rest is the system's error text.
    EXPECT_EQ(missing.error->rfind("não consegui rodar o codesign: ", 0), 0u) << *missing.error;

    // Output that is not UTF-8 reads as an empty report.
    const auto garbled = AppSigningProbe::run(script("printf 'Identifier=a\\377\\n' >&2\n"), "/x");
    // The byte \377 never occurs in UTF-8, so the report is cleared, and parsing an empty report
    // gives default details.
    EXPECT_EQ(garbled.details, CodesignDetails{});
}

TEST(SigningInfoTest, ReadOnceAndBothValuesAppearTogether) {
    std::promise<void> release;
    auto gate = release.get_future().share();
    int reads = 0;
    // The reader counts its calls and blocks on the gate until release is set, which holds the
    // cache in its unread state for the checks below.
    SigningInfoCache cache([&, gate] {
        ++reads;
        gate.wait();
        return CodeSignature::OwnSignature{"identidade fixa", "Developer ID"};
    });
    EXPECT_EQ(cache.cached(), std::nullopt);
    cache.prefetch();
    cache.prefetch();  // started already: nothing more
    EXPECT_EQ(cache.cached(), std::nullopt);
    EXPECT_EQ(cache.cachedClass(), std::nullopt);
    release.set_value();
    // Waits for the single background read to finish before both values are checked.
    cache.waitForRead();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.cached(), "identidade fixa");
    EXPECT_EQ(cache.cachedClass(), "Developer ID");
}

TEST(SigningInfoTest, LinuxHasNoSignature) {
    EXPECT_EQ(
        CodeSignature::readOwn(),
        (CodeSignature::OwnSignature{"sem assinatura de código (o Linux não assina aplicativos)", "desconhecida"}));
    // With no codesign at the fixed path, the context has no signing details but carries an error
    // text; the path and location match the running executable's own.
    const auto context = AppIdentity::context();
    EXPECT_EQ(context.bundlePath, QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(context.location, AppLocationClassifier::classify(context.bundlePath, QDir::homePath().toStdString()));
    EXPECT_EQ(context.signing, std::nullopt);
    EXPECT_TRUE(context.signingError.has_value());  // no codesign here
}

}  // namespace
}  // namespace kelo
