#include "headless_environment.h"

#include "platform/log.h"
#include "platform/stdout_log.h"

#include <QGuiApplication>

#include <gmock/gmock.h>

// For tests of logic that needs windows and input events but no widgets.
int main(int argc, char** argv) {
    // Log lines go to standard output as the client's do; a test that reads
    // them installs a RecordingLog over this one.
    platform::StdoutLog stdout_log;
    const platform::Log::Installation log_installation(stdout_log);
    test_support::use_headless_defaults(true);
    QGuiApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
