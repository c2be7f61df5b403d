/*
 * Runs the Google Test suite inside a QCoreApplication, after setting the test environment.
 */
#include "tests/support/test_environment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    vandrelo::testing::setUpTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
