#include "tests/run_tests.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    // Painting text needs a GUI application; tests never need a real screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The project's font configuration and no scaling, never the caller's, whether ctest
    // runs the tests or someone runs this program by hand. (Set here: the discovered
    // tests' properties cannot carry a list of variables.)
    setenv("FONTCONFIG_FILE", VELQUORA_FONTCONFIG_FILE, 1);
    std::istringstream unset(VELQUORA_UNSET_VARIABLES);
    for (std::string name; unset >> name;)
        unsetenv(name.c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return test_support::runTests();
}
