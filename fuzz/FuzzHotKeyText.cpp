// Hot-key texts: a key with a name reads back from its text, in any case, as a key of the same
// text (the keypad's digits read as the main row's); a text that reads as a key gives a text
// that reads as the same key; the portal's form names the same keys.

#include "common/core/HotKeyText.h"
#include "fuzz/FuzzInput.h"

namespace {

QString AsciiCase(QString Text, bool Upper)
{
    for (QChar& Char : Text) {
        if (Upper && Char >= u'a' && Char <= u'z')
            Char = QChar(Char.unicode() - 32);
        else if (!Upper && Char >= u'A' && Char <= u'Z')
            Char = QChar(Char.unicode() + 32);
    }
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size >= 2) {
        THotKey HotKey;
        HotKey.KeyCode = Data[0];
        HotKey.Modifiers = THotKeyModifiers::fromInt(Data[1] & 7);
        const QString Text = HotKeyToText(HotKey);
        FUZZ_CHECK(Text.isEmpty() == (HotKey.IsEmpty() || KeyCodeName(HotKey.KeyCode).isEmpty()));
        FUZZ_CHECK(HotKeyToPortalTrigger(HotKey).isEmpty() == Text.isEmpty());
        if (!Text.isEmpty()) {
            const THotKey Read = TextToHotKey(Text);
            FUZZ_CHECK(Read.Modifiers == HotKey.Modifiers && HotKeyToText(Read) == Text);
            FUZZ_CHECK(TextToHotKey(AsciiCase(Text, true)) == Read);
            FUZZ_CHECK(TextToHotKey(AsciiCase(Text, false)) == Read);
        }
        const int QtKey =
            Size >= 6 ? int(Data[2] | Data[3] << 8 | Data[4] << 16 | uint(Data[5]) << 24) : Data[0];
        KeyCodeFromQtKey(QtKey, Data[1] & 8);
    }

    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const THotKey HotKey = TextToHotKey(Text);
    if (!HotKey.IsEmpty()) {
        const QString Again = HotKeyToText(HotKey);
        FUZZ_CHECK(!Again.isEmpty());
        FUZZ_CHECK(TextToHotKey(Again) == HotKey);
    }
    return 0;
}
