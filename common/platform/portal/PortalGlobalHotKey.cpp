#include "common/platform/portal/PortalGlobalHotKey.h"

#include "common/core/CommonTexts.h"
#include "common/ui/GuardedConnection.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QHash>
#include <QKeySequence>
#include <QTimer>
#include <functional>

using TPortalShortcut = QPair<QString, QVariantMap>;
using TPortalShortcuts = QList<TPortalShortcut>;
Q_DECLARE_METATYPE(TPortalShortcut)
Q_DECLARE_METATYPE(TPortalShortcuts)

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString ShortcutId = QStringLiteral("toggle");
// The desktop stores the key it gave under the session's token, beyond the session and the
// program, so that a fixed token finds again the key the user chose in the desktop's settings.
const QString SessionToken = QStringLiteral("quillary");

// KDE's shortcut service. Its portal (5.27) reports the preferred trigger as given even where
// another program holds that key and nothing was stored; only the service itself tells.
const QString KdeShortcutService = QStringLiteral("org.kde.kglobalaccel");
const QString KdeShortcutPath = QStringLiteral("/kglobalaccel");
const QString KdeShortcutInterface = QStringLiteral("org.kde.KGlobalAccel");

constexpr int BoundedWaitMs = 3000;

void RegisterDBusTypes()
{
    // Qt 6.4 connects a D-Bus signal to a slot taking an object path only once the path's
    // metatype is registered; until then connect() returns false without a word.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<TPortalShortcut>();
    qDBusRegisterMetaType<TPortalShortcuts>();
}

TPortalShortcuts ShortcutsOf(const QVariant& Value)
{
    TPortalShortcuts Shortcuts;
    if (Value.canConvert<QDBusArgument>())
        Value.value<QDBusArgument>() >> Shortcuts;
    return Shortcuts;
}

// What the desktop says our shortcut is triggered by; empty when it names none.
QString TriggerDescriptionOf(const QVariantMap& Results)
{
    for (const TPortalShortcut& Shortcut :
         ShortcutsOf(Results.value(QStringLiteral("shortcuts")))) {
        if (Shortcut.first == ShortcutId)
            return Shortcut.second.value(QStringLiteral("trigger_description")).toString();
    }
    return QString();
}

THotKey HotKeyOfKeyCombination(QKeyCombination Combination)
{
    const quint8 KeyCode = KeyCodeFromQtKey(
        Combination.key(), Combination.keyboardModifiers().testFlag(Qt::KeypadModifier));
    if (KeyCode == 0)
        return THotKey();
    return THotKey{KeyCode, HotKeyModifiersFromQt(Combination.keyboardModifiers())};
}

// Desktops describe a trigger in their own words: ours ("Ctrl+Alt+S") or Qt's ("Ctrl+Alt+PgDown").
bool DescribesHotKey(const QString& Description, const THotKey& HotKey)
{
    if (TextToHotKey(Description) == HotKey)
        return true;
    const QKeySequence Sequence = QKeySequence::fromString(Description, QKeySequence::PortableText);
    return Sequence.count() == 1 && HotKeyOfKeyCombination(Sequence[0]) == HotKey;
}

QString RequestSender()
{
    return QDBusConnection::sessionBus().baseService().mid(1).replace(QLatin1Char('.'),
                                                                      QLatin1Char('_'));
}

} // namespace

// One portal session holding the shortcut; what TPortalGlobalHotKey registers. A QObject of its
// own so that the D-Bus types stay out of the component's header.
class TPortalShortcutSession : public QObject
{
    Q_OBJECT

public:
    explicit TPortalShortcutSession(TPortalGlobalHotKey& Owner) : FOwner(Owner)
    {
        RegisterDBusTypes();
        // QtDBus takes the slot's text as written: no spaces in it.
        // clang-format off
        const bool Connected = QDBusConnection::sessionBus().connect(
            PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
            SLOT(ShortcutActivated(QDBusObjectPath,QString,qulonglong,QVariantMap)));
        // clang-format on
        if (!Connected)
            qCWarning(LogHotKey) << "cannot listen to the portal's Activated signal";
    }

    ~TPortalShortcutSession() override { Close(); }

    // KDE 5.27 binds only the shortcuts that CreateSession lists; later versions and other
    // desktops bind in BindShortcuts. Both are given them, and a new key takes a new session.
    void Open(const THotKey& HotKey)
    {
        const quint64 Generation = ++FGeneration;
        FAsked = HotKey;
        const QString Trigger = HotKeyToPortalTrigger(HotKey);
        FShortcuts = {{ShortcutId, QVariantMap{{QStringLiteral("description"),
                                                CommonTexts::GlobalShortcutDescription.arg(
                                                    QCoreApplication::applicationName())},
                                               {QStringLiteral("preferred_trigger"), Trigger}}}};
        qCDebug(LogHotKey) << "portal: asking for" << Trigger;
        QVariantMap Options{{QStringLiteral("session_handle_token"), SessionToken},
                            {QStringLiteral("shortcuts"), ShortcutsArgument()}};
        Request(QStringLiteral("CreateSession"), {}, Options,
                [this, Generation](uint Code, const QVariantMap& Results) {
                    const QString Session =
                        Results.value(QStringLiteral("session_handle")).toString();
                    if (Generation != FGeneration) {
                        CloseSession(Session);
                        return;
                    }
                    if (Code != 0 || Session.isEmpty()) {
                        qCInfo(LogHotKey) << "portal: no session, answer" << Code;
                        Conclude(QString());
                        return;
                    }
                    FSessionHandle = Session;
                    Bind(Generation, TriggerDescriptionOf(Results));
                });
    }

    void Close()
    {
        ++FGeneration;
        CloseSession(FSessionHandle);
        FSessionHandle.clear();
    }

public slots: // QtDBus delivers signals to slots only
    void ShortcutActivated(const QDBusObjectPath& Session, const QString& Id, qulonglong,
                           const QVariantMap&)
    {
        // Every client on the bus hears every session's activation.
        if (FSessionHandle.isEmpty() || Session.path() != FSessionHandle || Id != ShortcutId)
            return;
        qCDebug(LogHotKey) << "portal: activated";
        // Outside the bus's delivery, so that a handler may open a modal dialog.
        QTimer::singleShot(0, &FOwner, [Owner = &FOwner] { emit Owner->Pressed(); });
    }

    void ResponseArrived(const QDBusMessage& Message)
    {
        QDBusConnection::sessionBus().disconnect(PortalService, Message.path(), RequestInterface,
                                                 QStringLiteral("Response"), this,
                                                 SLOT(ResponseArrived(QDBusMessage)));
        const auto Handler = FPending.take(Message.path());
        if (!Handler)
            return;
        const QVariantList Arguments = Message.arguments();
        QVariantMap Results;
        if (Arguments.size() > 1 && Arguments[1].canConvert<QDBusArgument>())
            Arguments[1].value<QDBusArgument>() >> Results;
        Handler(Arguments.value(0).toUInt(), Results);
    }

private:
    using THandler = std::function<void(uint Code, const QVariantMap& Results)>;

    QVariant ShortcutsArgument() const
    {
        QDBusArgument Argument;
        Argument << FShortcuts;
        return QVariant::fromValue(Argument);
    }

    void Bind(quint64 Generation, const QString& CreatedDescription)
    {
        Request(
            QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(FSessionHandle)), ShortcutsArgument(), QString()},
            {}, [this, Generation, CreatedDescription](uint Code, const QVariantMap& Results) {
                if (Generation != FGeneration)
                    return;
                if (Code != 0) {
                    qCInfo(LogHotKey) << "portal: not bound, answer" << Code;
                    Conclude(QString());
                    return;
                }
                // KDE 5.27 answers with an empty list; what CreateSession said stands.
                QString Description = TriggerDescriptionOf(Results);
                if (Description.isEmpty())
                    Description = CreatedDescription;
                AskKdeShortcutService(Generation, Description);
            });
    }

    void AskKdeShortcutService(quint64 Generation, const QString& PortalDescription)
    {
        QDBusConnection Bus = QDBusConnection::sessionBus();
        if (!Bus.interface()->isServiceRegistered(KdeShortcutService).value()) {
            Conclude(PortalDescription);
            return;
        }
        // The action as KDE's portal names it: component (the session token), action, and two
        // display names that a query ignores.
        QDBusMessage Call = QDBusMessage::createMethodCall(
            KdeShortcutService, KdeShortcutPath, KdeShortcutInterface, QStringLiteral("shortcut"));
        Call << QStringList{SessionToken, ShortcutId, QString(), QString()};
        auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, BoundedWaitMs), this);
        ConnectGuarded(Watcher, &QDBusPendingCallWatcher::finished, this,
                       [this, Generation, PortalDescription](QDBusPendingCallWatcher* Finished) {
                           Finished->deleteLater();
                           if (Generation != FGeneration)
                               return;
                           const QDBusPendingReply<QList<int>> Reply = *Finished;
                           // An unknown component has no list at all: the portal's word stands.
                           if (Reply.isError() || Reply.value().isEmpty()) {
                               Conclude(PortalDescription);
                               return;
                           }
                           for (const int Key : Reply.value()) {
                               if (Key != 0) {
                                   const QKeyCombination Combination =
                                       QKeyCombination::fromCombined(Key);
                                   ConcludeWithKey(Combination);
                                   return;
                               }
                           }
                           qCInfo(LogHotKey) << "portal: the desktop stored no key (portal said"
                                             << PortalDescription << ")";
                           Conclude(QString());
                       });
    }

    void ConcludeWithKey(QKeyCombination Combination)
    {
        const QString Description = QKeySequence(Combination).toString(QKeySequence::NativeText);
        if (HotKeyOfKeyCombination(Combination) == FAsked) {
            qCInfo(LogHotKey) << "portal: assigned as asked:" << Description;
            return;
        }
        qCInfo(LogHotKey) << "portal: the desktop assigned" << Description;
        emit FOwner.AssignedByDesktop(Description);
    }

    void Conclude(const QString& Description)
    {
        if (!Description.isEmpty() && DescribesHotKey(Description, FAsked)) {
            qCInfo(LogHotKey) << "portal: assigned as asked:" << Description;
            return;
        }
        qCInfo(LogHotKey) << "portal: the desktop assigned" << Description;
        emit FOwner.AssignedByDesktop(Description);
    }

    // Calls a portal method whose result comes later as a Response signal on a request object.
    // That object's path is known beforehand, so the answer is listened for before the call.
    void Request(const QString& Method, QVariantList Arguments, QVariantMap Options,
                 THandler Handler)
    {
        QDBusConnection Bus = QDBusConnection::sessionBus();
        const QString Token = QStringLiteral("quillary%1").arg(++FRequestCount);
        const QString Path =
            QStringLiteral("%1/request/%2/%3").arg(PortalPath, RequestSender(), Token);
        Options.insert(QStringLiteral("handle_token"), Token);
        Arguments.append(Options);
        Listen(Path, Handler);
        QDBusMessage Call =
            QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, Method);
        Call.setArguments(Arguments);
        auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, BoundedWaitMs), this);
        ConnectGuarded(Watcher, &QDBusPendingCallWatcher::finished, this,
                       [this, Method, Path](QDBusPendingCallWatcher* Finished) {
                           Finished->deleteLater();
                           const QDBusPendingReply<QDBusObjectPath> Reply = *Finished;
                           if (Reply.isError()) {
                               qCInfo(LogHotKey) << "portal:" << Method << Reply.error().message();
                               if (const THandler Handler = Forget(Path))
                                   Handler(2, {});
                               return;
                           }
                           // An older portal may choose another path than the token says.
                           const QString Actual = Reply.value().path();
                           if (Actual != Path) {
                               if (const THandler Handler = Forget(Path))
                                   Listen(Actual, Handler);
                           }
                       });
    }

    void Listen(const QString& Path, const THandler& Handler)
    {
        FPending.insert(Path, Handler);
        QDBusConnection::sessionBus().connect(PortalService, Path, RequestInterface,
                                              QStringLiteral("Response"), this,
                                              SLOT(ResponseArrived(QDBusMessage)));
    }

    THandler Forget(const QString& Path)
    {
        QDBusConnection::sessionBus().disconnect(PortalService, Path, RequestInterface,
                                                 QStringLiteral("Response"), this,
                                                 SLOT(ResponseArrived(QDBusMessage)));
        return FPending.take(Path);
    }

    static void CloseSession(const QString& Session)
    {
        if (Session.isEmpty())
            return;
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            PortalService, Session, SessionInterface, QStringLiteral("Close")));
    }

    TPortalGlobalHotKey& FOwner;
    TPortalShortcuts FShortcuts;
    THotKey FAsked;
    QString FSessionHandle;
    // Answers to an earlier Open are dropped once the key has changed or been withdrawn.
    quint64 FGeneration = 0;
    int FRequestCount = 0;
    QHash<QString, THandler> FPending;
};

bool PortalOffersGlobalShortcuts()
{
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
        return false;
    QDBusMessage Call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    Call << ShortcutsInterface << QStringLiteral("version");
    const QDBusMessage Reply = Bus.call(Call, QDBus::Block, BoundedWaitMs);
    const bool Offered = Reply.type() == QDBusMessage::ReplyMessage;
    qCDebug(LogHotKey) << "portal global shortcuts offered:" << Offered
                       << (Offered ? QString() : Reply.errorMessage());
    return Offered;
}

TPortalGlobalHotKey::TPortalGlobalHotKey(QObject* Parent)
    : TGlobalHotKey(Parent), FSession(std::make_unique<TPortalShortcutSession>(*this))
{}

TPortalGlobalHotKey::~TPortalGlobalHotKey()
{
    Deactivate();
}

bool TPortalGlobalHotKey::Register(const THotKey& HotKey)
{
    FSession->Open(HotKey);
    return true;
}

void TPortalGlobalHotKey::Unregister()
{
    FSession->Close();
}

#include "PortalGlobalHotKey.moc"
