/*
 * Headless defaults must precede QApplication, which picks its platform plugin when constructed.
 */
#include "headless_environment.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    test_support::use_headless_defaults(true);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
