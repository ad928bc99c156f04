#pragma once

#include "support/TestSupport.h"

#include <QObject>

#include <memory>
#include <vector>

// The frame of the tests that drive the whole program: the test's own
// reference rows lie beside the executable for the whole run, and every test
// function gets the program started afresh, its main window active, and ends
// with no message box left unexplained. A test may end the program early or
// start it again through m_program.
class ProgramTest : public QObject
{
    Q_OBJECT

protected:
    explicit ProgramTest(std::vector<FixtureEntry> entries);

    std::unique_ptr<ProgramOnScreen> m_program;

    // Protected, so that QtTest calls them without listing them as tests, and
    // a test that needs more in one of them can call the frame's from its own.
protected slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    const std::vector<FixtureEntry> m_entries;
};
