/*
 * Writes the fixture rows once per test class into e.db3 beside the executable, and gives each
 * test function its own ProgramOnScreen, destroyed in cleanup.
 */
#include "support/ProgramTest.h"

#include "ui/MainWindow.h"

#include <QtTest>

#include <utility>

ProgramTest::ProgramTest(std::vector<FixtureEntry> entries)
    : m_entries(std::move(entries))
{
}

void ProgramTest::initTestCase()
{
    // Clears any file or folder an earlier run left under that name.
    RemoveDatabaseBesideExecutable();
    WriteReferenceDatabase(DatabaseBesideExecutable(), m_entries);
}

void ProgramTest::init()
{
    m_program = std::make_unique<ProgramOnScreen>();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
}

void ProgramTest::cleanup()
{
    if (m_program)
        QVERIFY2(m_program->Boxes().Requests().empty(), qPrintable(m_program->Boxes().Texts().join(" | ")));
    m_program.reset();
}

void ProgramTest::cleanupTestCase()
{
    RemoveDatabaseBesideExecutable();
}
