#pragma once

// What the harnesses share: their input read as fields split at the byte 0x1E (record
// separator), so that seed files stay readable and a field is any text at all; and the check
// that stops the fuzzer, which keeps the input as a finding.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class TFuzzInput
{
public:
    TFuzzInput(const uint8_t* Data, size_t Size)
        : FFields(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)).split('\x1e'))
    {}

    bool AtEnd() const { return FNext >= FFields.size(); }
    // The next field; empty once none is left.
    QByteArray Bytes() { return AtEnd() ? QByteArray() : FFields[FNext++]; }
    // Invalid UTF-8 becomes U+FFFD, so a text never holds a lone surrogate.
    QString Text() { return QString::fromUtf8(Bytes()); }
    // The first byte of the next field, 0 when it is empty.
    uint8_t Byte()
    {
        const QByteArray Field = Bytes();
        return Field.isEmpty() ? 0 : uint8_t(Field[0]);
    }

private:
    QList<QByteArray> FFields;
    qsizetype FNext = 0;
};

[[noreturn]] inline void FuzzFailure(const char* Condition, const char* File, int Line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", File, Line, Condition);
    std::abort();
}

#define FUZZ_CHECK(Condition)                                                                      \
    do {                                                                                           \
        if (!(Condition))                                                                          \
            FuzzFailure(#Condition, __FILE__, __LINE__);                                           \
    } while (false)
