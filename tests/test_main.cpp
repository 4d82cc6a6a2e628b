#include "pictures/pinned_environment.h"
#include "tests/run_tests.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The project's platform (offscreen: painting text needs a GUI application, never a
    // screen), fonts and locale, never the caller's, whether the build lists the tests,
    // ctest runs them or someone runs this program by hand.
    pictures::pinEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return test_support::runTests();
}
