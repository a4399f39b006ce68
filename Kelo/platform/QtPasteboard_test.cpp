/*
 * Checks QtPasteboard against the application's real clipboard. It tests the markers a text write
 * carries. It also tests how the change count and the changed signal follow both its own writes
 * and a change made through QClipboard directly.
 */
#include "Kelo/platform/QtPasteboard.hpp"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelo {
namespace {

TEST(QtPasteboardTest, MarkersGoOnTheWriteAndOnlyThere) {
    struct Case {
        Pasteboard::WriteOptions options;
        bool transient, concealed, hint;
    };
    // Each row gives the write options and which of the transient marker, the concealed marker and
    // the password-manager hint must appear; either marker brings the hint.
    for (const Case& c : {Case{{}, false, false, false}, Case{{.transient = true}, true, false, true},
                          Case{{.concealed = true}, false, true, true}}) {
        // mimeData returns a new object that no clipboard has taken, so the test owns it and
        // deletes it.
        std::unique_ptr<QMimeData> data(QtPasteboard::mimeData("51", c.options));
        EXPECT_EQ(data->text(), "51");
        EXPECT_EQ(data->hasFormat(QtPasteboard::transientType), c.transient);
        EXPECT_EQ(data->hasFormat(QtPasteboard::concealedType), c.concealed);
        // An absent format reads as empty bytes, which compare equal to the empty string.
        EXPECT_EQ(data->data(QtPasteboard::passwordManagerHintType), c.hint ? "secret" : "");
        // The history's own reading of the types skips exactly the marked writes.
        std::vector<std::string> types;
        for (const QString& format : data->formats()) types.push_back(format.toStdString());
        EXPECT_EQ(PasteboardInspector::shouldSkip(types), c.transient || c.concealed);
    }
}

TEST(QtPasteboardTest, OurWriteCountsOnceAnotherChangeCountsToo) {
    QtPasteboard pasteboard;
    int announced = 0;
    QObject::connect(&pasteboard, &Pasteboard::changed, [&] { ++announced; });
    const auto before = pasteboard.changeCount();
    const auto written = pasteboard.writeText("olá", {.transient = true});
    // writeText answers the count its own write reached, one past the earlier count.
    EXPECT_EQ(written, before + 1);
    EXPECT_EQ(pasteboard.changeCount(), written);
    EXPECT_EQ(pasteboard.text(), "olá");
    const auto types = pasteboard.types();
    EXPECT_NE(std::find(types.begin(), types.end(), QtPasteboard::transientType), types.end());

    QGuiApplication::clipboard()->setText("de outro programa");  // stands in for another program's copy
    EXPECT_EQ(pasteboard.changeCount(), written + 1);
    EXPECT_EQ(pasteboard.text(), "de outro programa");
    // Two announcements for two changes: the echo of our own write was neither counted nor
    // announced a second time.
    EXPECT_EQ(announced, 2);
}

}  // namespace
}  // namespace kelo
