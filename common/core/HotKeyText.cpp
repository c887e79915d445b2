#include "common/core/HotKeyText.h"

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

struct TQtKeyCode
{
    int QtKey;
    quint8 KeyCode;
};

// Keys that a key press names by something other than their character. The keypad's navigation
// keys (Num Lock off) and its Enter come as their main-block twins, and take the same codes.
constexpr std::array<TQtKeyCode, 24> QtKeyCodes = {{
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},     {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},
    {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
}};

// The keypad's keys besides its digits, which share their characters with main-row keys.
constexpr std::array<TQtKeyCode, 5> KeypadCodes = {{
    {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},
    {Qt::Key_Slash, 0x6F},
}};

// What Shift types on the main row of a US layout, and the unshifted character of the same key.
constexpr QLatin1StringView ShiftedCharacters("~!@#$%^&*()_+{}|:\"<>?");
constexpr QLatin1StringView UnshiftedCharacters("`1234567890-=[]\\;',./");
static_assert(ShiftedCharacters.size() == UnshiftedCharacters.size());

// XKB names of the symbols on the keys that have no range of their own below. A letter is named by
// its lower-case symbol: the upper-case one is the shifted symbol, and KDE stores no key for it
// while the portal still answers as if it had.
constexpr std::array<TPlatformKeyName, 38> KeySymbolNames = {{
    {0x08, QLatin1StringView("BackSpace")},    {0x09, QLatin1StringView("Tab")},
    {0x0C, QLatin1StringView("Clear")},        {0x0D, QLatin1StringView("Return")},
    {0x13, QLatin1StringView("Pause")},        {0x14, QLatin1StringView("Caps_Lock")},
    {0x1B, QLatin1StringView("Escape")},       {0x20, QLatin1StringView("space")},
    {0x21, QLatin1StringView("Page_Up")},      {0x22, QLatin1StringView("Page_Down")},
    {0x23, QLatin1StringView("End")},          {0x24, QLatin1StringView("Home")},
    {0x25, QLatin1StringView("Left")},         {0x26, QLatin1StringView("Up")},
    {0x27, QLatin1StringView("Right")},        {0x28, QLatin1StringView("Down")},
    {0x2C, QLatin1StringView("Print")},        {0x2D, QLatin1StringView("Insert")},
    {0x2E, QLatin1StringView("Delete")},       {0x5D, QLatin1StringView("Menu")},
    {0x6A, QLatin1StringView("KP_Multiply")},  {0x6B, QLatin1StringView("KP_Add")},
    {0x6D, QLatin1StringView("KP_Subtract")},  {0x6E, QLatin1StringView("KP_Decimal")},
    {0x6F, QLatin1StringView("KP_Divide")},    {0x90, QLatin1StringView("Num_Lock")},
    {0x91, QLatin1StringView("Scroll_Lock")},  {0xBA, QLatin1StringView("semicolon")},
    {0xBB, QLatin1StringView("equal")},        {0xBC, QLatin1StringView("comma")},
    {0xBD, QLatin1StringView("minus")},        {0xBE, QLatin1StringView("period")},
    {0xBF, QLatin1StringView("slash")},        {0xC0, QLatin1StringView("grave")},
    {0xDB, QLatin1StringView("bracketleft")},  {0xDC, QLatin1StringView("backslash")},
    {0xDD, QLatin1StringView("bracketright")}, {0xDE, QLatin1StringView("apostrophe")},
}};

QString KeySymbolName(quint8 KeyCode)
{
    if (KeyCode >= 0x30 && KeyCode <= 0x39)
        return QString(QChar(u'0' + (KeyCode - 0x30)));
    if (KeyCode >= 0x41 && KeyCode <= 0x5A)
        return QString(QChar(u'a' + (KeyCode - 0x41)));
    if (KeyCode >= 0x60 && KeyCode <= 0x69)
        return QStringLiteral("KP_%1").arg(KeyCode - 0x60);
    if (KeyCode >= 0x70 && KeyCode <= 0x87)
        return QStringLiteral("F%1").arg(KeyCode - 0x70 + 1);
    for (const TPlatformKeyName& Key : KeySymbolNames) {
        if (Key.KeyCode == KeyCode)
            return Key.Name;
    }
    return QString();
}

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

// The lowest code whose name matches, without regard to case; 0 when none does.
quint8 KeyCodeOfName(QStringView Name)
{
    const TKeyNames& Names = KeyNames();
    for (int KeyCode = FirstNamedCode; KeyCode < int(Names.size()); ++KeyCode) {
        if (!Names[KeyCode].isEmpty() && Name.compare(Names[KeyCode], Qt::CaseInsensitive) == 0)
            return quint8(KeyCode);
    }
    return 0;
}

quint8 CodeOf(const auto& Table, int QtKey)
{
    for (const TQtKeyCode& Entry : Table) {
        if (Entry.QtKey == QtKey)
            return Entry.KeyCode;
    }
    return 0;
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
    return HotKeyModifiersText(HotKey.Modifiers) + Name;
}

QString HotKeyModifiersText(THotKeyModifiers Modifiers)
{
    QString Text;
    for (const TModifierWord& Word : WrittenWords) {
        if (Modifiers.testFlag(Word.Modifier))
            Text += Word.Word;
    }
    return Text;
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
    const quint8 KeyCode = Rest.isEmpty() ? 0 : KeyCodeOfName(Rest);
    return KeyCode == 0 ? THotKey() : THotKey{KeyCode, Modifiers};
}

quint8 KeyCodeFromQtKey(int QtKey, bool Keypad)
{
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return quint8(0x70 + QtKey - Qt::Key_F1);
    if (Keypad && QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return quint8(0x60 + QtKey - Qt::Key_0);
    if (const quint8 KeyCode = Keypad ? CodeOf(KeypadCodes, QtKey) : 0; KeyCode != 0)
        return KeyCode;
    if (const quint8 KeyCode = CodeOf(QtKeyCodes, QtKey); KeyCode != 0)
        return KeyCode;
    // Letters, digits and punctuation: the key whose name is the character.
    if (QtKey <= Qt::Key_Space || QtKey > Qt::Key_AsciiTilde)
        return 0;
    QChar Character = QChar(char16_t(QtKey));
    const qsizetype Shifted = ShiftedCharacters.indexOf(Character);
    if (Shifted >= 0)
        Character = UnshiftedCharacters[Shifted];
    return KeyCodeOfName(QStringView(&Character, 1));
}

QString HotKeyToPortalTrigger(const THotKey& HotKey)
{
    const QString Name = KeySymbolName(HotKey.KeyCode);
    if (Name.isEmpty())
        return QString();
    QString Trigger;
    if (HotKey.Modifiers.testFlag(THotKeyModifier::Ctrl))
        Trigger += QLatin1String("CTRL+");
    if (HotKey.Modifiers.testFlag(THotKeyModifier::Alt))
        Trigger += QLatin1String("ALT+");
    if (HotKey.Modifiers.testFlag(THotKeyModifier::Shift))
        Trigger += QLatin1String("SHIFT+");
    return Trigger + Name;
}

THotKeyModifiers HotKeyModifiersFromQt(Qt::KeyboardModifiers Modifiers)
{
    THotKeyModifiers HotKeyModifiers;
    HotKeyModifiers.setFlag(THotKeyModifier::Shift, Modifiers.testFlag(Qt::ShiftModifier));
    HotKeyModifiers.setFlag(THotKeyModifier::Ctrl, Modifiers.testFlag(Qt::ControlModifier));
    HotKeyModifiers.setFlag(THotKeyModifier::Alt, Modifiers.testFlag(Qt::AltModifier));
    return HotKeyModifiers;
}
