// The RTF reader on any bytes: it reads every input to its end without an error, its text is
// never longer than the input (no input makes it produce more than it reads), and plain
// printable text inside "{\rtf1 ...}" comes back as it was.

#include "common/ui/RtfReader.h"
#include "fuzz/FuzzInput.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // QTextDocument lays out with fonts, which need a running application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "FuzzRtfReader";
    static char* Argv[] = {Name, nullptr};
    new QGuiApplication(Argc, Argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        QTextDocument Document;
        ReadRtf(Bytes, Document);
        FUZZ_CHECK(Document.toPlainText().size() <= Bytes.size());
    }

    QByteArray Plain;
    for (const char Char : Bytes) {
        if (Char >= 0x20 && Char <= 0x7e && Char != '\\' && Char != '{' && Char != '}')
            Plain += Char;
    }
    QTextDocument Document;
    ReadRtf("{\\rtf1 " + Plain + "}", Document);
    FUZZ_CHECK(Document.toPlainText() == QString::fromLatin1(Plain));
    return 0;
}
