#include "HotKeyText.h"

#include <QStringList>
#include <array>

namespace {

// The reading rule scans codes upwards from here, so no lower code may carry a name.
constexpr int FirstNamedCode = 0x08;

struct TModifierWord
{
    THotKeyModifier Modifier;
    QLatin1StringView Word;
};

// Written in this order.
constexpr std::array<TModifierWord, 3> WrittenWords = {{
    {THotKeyModifier::Shift, QLatin1StringView("Shift+")},
    {THotKeyModifier::Ctrl, QLatin1StringView("Ctrl+")},
    {THotKeyModifier::Alt, QLatin1StringView("Alt+")},
}};

// Read in any order and case.
constexpr std::array<TModifierWord, 4> ReadWords = {{
    {THotKeyModifier::Shift, QLatin1StringView("Shift+")},
    {THotKeyModifier::Ctrl, QLatin1StringView("Ctrl+")},
    {THotKeyModifier::Ctrl, QLatin1StringView("^")},
    {THotKeyModifier::Alt, QLatin1StringView("Alt+")},
}};

struct TPlatformKeyName
{
    quint8 KeyCode;
    QLatin1StringView Name;
};

// Keys outside the fixed names: none of these may equal a lower code's name (ignoring case) or
// start with a modifier word, or the text would read back as another key. Modifier keys and the
// Windows keys are left out because they cannot be the key of a hot key, and the extra key of ISO
// keyboards (E2) because its US-layout character is already that of DC.
constexpr std::array<TPlatformKeyName, 23> PlatformKeyNames = {{
    {0x0C, QLatin1StringView("Clear")},     {0x13, QLatin1StringView("Pause")},
    {0x14, QLatin1StringView("Caps Lock")}, {0x2C, QLatin1StringView("Print")},
    {0x5D, QLatin1StringView("Menu")},      {0x6A, QLatin1StringView("Num *")},
    {0x6B, QLatin1StringView("Num +")},     {0x6D, QLatin1StringView("Num -")},
    {0x6E, QLatin1StringView("Num Del")},   {0x6F, QLatin1StringView("Num /")},
    {0x90, QLatin1StringView("Num Lock")},  {0x91, QLatin1StringView("Scroll Lock")},
    {0xBA, QLatin1StringView(";")},         {0xBB, QLatin1StringView("=")},
    {0xBC, QLatin1StringView(",")},         {0xBD, QLatin1StringView("-")},
    {0xBE, QLatin1StringView(".")},         {0xBF, QLatin1StringView("/")},
    {0xC0, QLatin1StringView("`")},         {0xDB, QLatin1StringView("[")},
    {0xDC, QLatin1StringView("\\")},        {0xDD, QLatin1StringView("]")},
    {0xDE, QLatin1StringView("'")},
}};

using TKeyNames = std::array<QString, 256>;

TKeyNames MakeKeyNames()
{
    TKeyNames Names;
    Names[0x08] = QStringLiteral("BkSp");
    Names[0x09] = QStringLiteral("Tab");
    Names[0x0D] = QStringLiteral("Enter");
    Names[0x1B] = QStringLiteral("Esc");
    const QStringList Navigation = {
        QStringLiteral("Space"), QStringLiteral("PgUp"),  QStringLiteral("PgDn"),
        QStringLiteral("End"),   QStringLiteral("Home"),  QStringLiteral("Left"),
        QStringLiteral("Up"),    QStringLiteral("Right"), QStringLiteral("Down"),
    };
    for (int Index = 0; Index < Navigation.size(); ++Index)
        Names[0x20 + Index] = Navigation[Index];
    Names[0x2D] = QStringLiteral("Ins");
    Names[0x2E] = QStringLiteral("Del");
    for (int Digit = 0; Digit <= 9; ++Digit) {
        Names[0x30 + Digit] = QString::number(Digit);
        Names[0x60 + Digit] = Names[0x30 + Digit];
    }
    for (char16_t Letter = u'A'; Letter <= u'Z'; ++Letter)
        Names[Letter] = QString(QChar(Letter));
    for (int Number = 1; Number <= 24; ++Number)
        Names[0x70 + Number - 1] = QStringLiteral("F%1").arg(Number);
    for (const TPlatformKeyName& Key : PlatformKeyNames)
        Names[Key.KeyCode] = Key.Name;
    return Names;
}

const TKeyNames& KeyNames()
{
    static const TKeyNames Names = MakeKeyNames();
    return Names;
}

} // namespace

QString KeyCodeName(quint8 KeyCode)
{
    return KeyNames()[KeyCode];
}

QString HotKeyToText(const THotKey& HotKey)
{
    const QString Name = KeyCodeName(HotKey.KeyCode);
    if (HotKey.IsEmpty() || Name.isEmpty())
        return QString();
    QString Text;
    for (const TModifierWord& Word : WrittenWords) {
        if (HotKey.Modifiers.testFlag(Word.Modifier))
            Text += Word.Word;
    }
    return Text + Name;
}

THotKey TextToHotKey(const QString& Text)
{
    THotKeyModifiers Modifiers;
    QStringView Rest(Text);
    bool Taken;
    do {
        Taken = false;
        for (const TModifierWord& Word : ReadWords) {
            if (Rest.startsWith(Word.Word, Qt::CaseInsensitive)) {
                Modifiers |= Word.Modifier;
                Rest = Rest.mid(Word.Word.size());
                Taken = true;
            }
        }
    } while (Taken);
    if (Rest.isEmpty())
        return THotKey();
    const TKeyNames& Names = KeyNames();
    for (int KeyCode = FirstNamedCode; KeyCode < int(Names.size()); ++KeyCode) {
        if (!Names[KeyCode].isEmpty() && Rest.compare(Names[KeyCode], Qt::CaseInsensitive) == 0)
            return THotKey{quint8(KeyCode), Modifiers};
    }
    return THotKey();
}
