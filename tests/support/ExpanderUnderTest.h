#pragma once

// The expander as the desktop starts it for a template file: a fresh copy of the built program
// (FILLORA_EXE) beside nothing of its own, given a template that lies in the fixture's directory.

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/TestFiles.h"

class TExpanderUnderTest : public TProgramUnderTest
{
public:
    TExpanderUnderTest() : TProgramUnderTest(qEnvironmentVariable("FILLORA_EXE")) {}

    // Empty once it runs for a template of Bytes; otherwise why it does not.
    QString StartFor(const QByteArray& Bytes)
    {
        return Start({WriteFileBytes(FilePath(QStringLiteral("letter.snippet")), Bytes)});
    }
};
