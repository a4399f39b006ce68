#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/settings/FeedbackSettingsSection.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {

// The feedback page in the settings window's detail area, at its real size,
// with a log of its own and the version texts of a known build.
class FeedbackFormFixture : public ::testing::Test {
protected:
    void TearDown() override {
        host_.reset();
        // A send still under way ends before the log it writes to goes.
        QCoreApplication::processEvents();
    }

    static FeedbackPageServices versions() {
        FeedbackPageServices services;
        services.appVersion = "1.2";
        services.appBuild = "34";
        services.systemVersion = "6.1.0";
        return services;
    }
    SettingsPageContext context() { return SettingsPageContext{navigation_, state_}; }

    // Shows `page` in place of the one shown before, as a visit to the tab does.
    void show(KeloSettingsPage* page) {
        if (!host_) {
            host_ = std::make_unique<KeloSettingsWindowSurface>();
            host_->resize(820 - SettingsView::sidebarWidth - 1, 560);
            new QVBoxLayout(host_.get());
            host_->layout()->setContentsMargins(0, 0, 0, 0);
            host_->show();
            // Ctrl+Return reaches the form only in the active window.
            host_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
        }
        delete page_;
        page_ = page;
        host_->layout()->addWidget(page_);
        page_->show();
        testing::processEventsFor(20);
    }
    KeloSettingsPage* page() const { return page_; }
    FeedbackSettingsSection& section() const { return *page_->findChild<FeedbackSettingsSection*>(); }

    bool waitForPhase(const FeedbackSettingsSection& form, FeedbackSettingsSection::Phase phase, int ms = 15000) {
        return testing::processEventsUntil([&] { return form.phase() == phase; }, ms);
    }
    static void processEvents(int ms) { testing::processEventsFor(ms); }

    static QColor textColor(const QLabel* label) {
        const QRegularExpressionMatch match = QRegularExpression("color: (#[0-9a-fA-F]{8})").match(label->styleSheet());
        return match.hasMatch() ? QColor(match.captured(1)) : QColor();
    }
    static std::string bodyOf(const HTTPRequest& request) { return {request.body.begin(), request.body.end()}; }

    std::vector<std::string> feedbackLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log_.lines()) {
            const std::size_t at = line.find("[feedback] ");
            if (at != std::string::npos) lines.push_back(line.substr(at));
        }
        return lines;
    }

    void save(const QString& name) {
        processEvents(50);
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(host_->grab().save(dir + "/" + name + ".png"));
    }

    DiagnosticsLog log_{200, 30};
    SettingsNavigation navigation_;
    SettingsViewState state_{SettingsViewState::Sources{}};

private:
    std::unique_ptr<QWidget> host_;
    KeloSettingsPage* page_ = nullptr;
};

}  // namespace kelo
