#include "headless_environment.h"

#include <QGuiApplication>

#include <gmock/gmock.h>

// For tests of logic that needs windows and input events but no widgets.
int main(int argc, char** argv) {
    test_support::use_headless_defaults(true);
    QGuiApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
