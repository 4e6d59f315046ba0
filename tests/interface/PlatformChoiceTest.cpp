// The kit chooses Qt's offscreen platform when there is no display to use,
// quietly: a headless server or command line gets no Qt notes on its error
// stream. CTest runs each case in a process of its own, and the kit reads the
// environment when it starts, so each case sets it before the first call.
#include "TestEnvironment.h"

#include <InterfaceThread.h>

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Starts the kit, shows a window, and returns the platform's name, expecting
// nothing on the error stream.
std::string StartQuietly() {
    testing::internal::CaptureStderr();
    QString platform;
    BPrivate::InterfaceThread::Call([&] {
        platform = QGuiApplication::platformName();
        // The offscreen platform notes the window hints that it ignores.
        QWidget window;
        window.resize(200, 100);
        window.show();
        window.setMinimumSize(50, 50);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return platform.toStdString();
}

} // namespace

TEST(PlatformChoiceTest, WithoutADisplayTheOffscreenPlatformStartsQuietly) {
    testing_support::ScopedVariable noPlatform("QT_QPA_PLATFORM", std::nullopt);
    testing_support::ScopedVariable noX("DISPLAY", std::nullopt);
    testing_support::ScopedVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_EQ(StartQuietly(), "offscreen");
}

TEST(PlatformChoiceTest, ADisplayThatCannotBeReachedFallsBackToOffscreenQuietly) {
    testing_support::ScopedVariable noPlatform("QT_QPA_PLATFORM", std::nullopt);
    testing_support::ScopedVariable unreachable("DISPLAY", "unreachable-host.invalid:97");
    testing_support::ScopedVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_EQ(StartQuietly(), "offscreen");
}
