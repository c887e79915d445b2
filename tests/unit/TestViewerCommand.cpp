/*
 * Checks two pure text conversions, with no viewer running: command-line arguments into a command
 * plus an error text, and a command into the one-line request sent to a running viewer and back
 * again. Each data function fills a table, and QTest runs the matching test function once per row.
 * The parsing test covers precedence among options and what an error has to name. The two request
 * tests split the input between them: the three request words have to survive the round trip, and
 * near misses have to give no command.
 */
#include "viewer/command/ViewerCommand.h"

#include <QTest>

using namespace Quillary;

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH carry it.
Q_DECLARE_METATYPE(TViewerCommand)

// The viewer's command line and the request lines it passes on to a running viewer.
class TestViewerCommand : public QObject
{
    Q_OBJECT

private slots:
    void ParsesCommandLine_data();
    void ParsesCommandLine();
    void RequestLinesRoundTrip_data();
    void RequestLinesRoundTrip();
    void RefusesOtherRequestLines_data();
    void RefusesOtherRequestLines();
};

void TestViewerCommand::ParsesCommandLine_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<TViewerCommand>("Command");
    // Empty when the line is understood; otherwise what the error has to name.
    QTest::addColumn<QString>("ErrorNames");

    using C = TViewerCommand;
    QTest::newRow("none") << QStringList{} << C::Start << QString();
    QTest::newRow("toggle") << QStringList{"--toggle"} << C::Toggle << QString();
    QTest::newRow("show") << QStringList{"--show"} << C::Show << QString();
    QTest::newRow("quit") << QStringList{"--quit"} << C::Quit << QString();
    QTest::newRow("help") << QStringList{"--help"} << C::Help << QString();
    QTest::newRow("short help") << QStringList{"-h"} << C::Help << QString();
    QTest::newRow("version") << QStringList{"--version"} << C::Version << QString();
    QTest::newRow("same twice") << QStringList{"--toggle", "--toggle"} << C::Toggle << QString();
    // Help or version decides the result wherever it stands, even after a refused argument, and
    // the empty third column also demands that no error text is left over.
    QTest::newRow("help wins over a request")
        << QStringList{"--quit", "--help"} << C::Help << QString();
    QTest::newRow("help wins over an error")
        << QStringList{"--bogus", "--help"} << C::Help << QString();
    QTest::newRow("version wins over an error")
        << QStringList{"file", "--version"} << C::Version << QString();
    // Two different requests conflict, though the same one twice does not: the error names the
    // second, --quit, and the command falls back to Start, as in the other error rows.
    QTest::newRow("two requests") << QStringList{"--toggle", "--quit"} << C::Start << "--quit";
    QTest::newRow("unknown") << QStringList{"--bogus"} << C::Start << "--bogus";
    QTest::newRow("unknown after a request") << QStringList{"--toggle", "-x"} << C::Start << "-x";
    // The whole argument has to appear in the error, so "-toggle" may not be reported as a lone
    // "-t".
    QTest::newRow("single dash") << QStringList{"-toggle"} << C::Start << "-toggle";
    QTest::newRow("other case") << QStringList{"--Toggle"} << C::Start << "--Toggle";
    QTest::newRow("with a value") << QStringList{"--toggle=1"} << C::Start << "--toggle=1";
    QTest::newRow("argument") << QStringList{"notes.snippet"} << C::Start << "notes.snippet";
    QTest::newRow("first error named") << QStringList{"--one", "--two"} << C::Start << "--one";
}

void TestViewerCommand::ParsesCommandLine()
{
    QFETCH(QStringList, Arguments);
    QFETCH(TViewerCommand, Command);
    QFETCH(QString, ErrorNames);

    const TViewerOptions Options = ParseViewerOptions(Arguments);
    QCOMPARE(Options.Command, Command);
    // Only the presence of an error and the argument it names are compared, so its wording can
    // change without touching the table.
    QCOMPARE(Options.Error.isEmpty(), ErrorNames.isEmpty());
    if (!ErrorNames.isEmpty())
        QVERIFY2(Options.Error.contains(ErrorNames), qPrintable(Options.Error));
}

void TestViewerCommand::RequestLinesRoundTrip_data()
{
    QTest::addColumn<TViewerCommand>("Command");
    QTest::addColumn<QByteArray>("Line");

    QTest::newRow("toggle") << TViewerCommand::Toggle << QByteArray("toggle\n");
    QTest::newRow("show") << TViewerCommand::Show << QByteArray("show\n");
    QTest::newRow("quit") << TViewerCommand::Quit << QByteArray("quit\n");
}

void TestViewerCommand::RequestLinesRoundTrip()
{
    QFETCH(TViewerCommand, Command);
    QFETCH(QByteArray, Line);

    QVERIFY(IsViewerRequest(Command));
    QCOMPARE(ViewerRequestLine(Command), Line);
    // The parser takes the line without its end: chopped(1) turns "toggle\n" into "toggle". The
    // refusal table below holds the other half of this rule, since "toggle\n" itself gives no
    // command.
    QCOMPARE(ParseViewerRequest(Line.chopped(1)), std::optional<TViewerCommand>(Command));
    // The usage tells of every request the viewer takes.
    QVERIFY(ViewerUsage(QStringLiteral("Quillary")).contains("--" + Line.chopped(1)));
}

void TestViewerCommand::RefusesOtherRequestLines_data()
{
    QTest::addColumn<QByteArray>("Line");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("with its line end") << QByteArray("toggle\n");
    QTest::newRow("carriage return") << QByteArray("toggle\r");
    QTest::newRow("upper case") << QByteArray("TOGGLE");
    QTest::newRow("leading blank") << QByteArray(" show");
    QTest::newRow("option") << QByteArray("--quit");
    QTest::newRow("the reply") << QByteArray("ok");
    QTest::newRow("not a request") << QByteArray("help");
    // The explicit length keeps all six bytes: q, u, i, t, NUL, x. Without it the array would end
    // at the NUL and hold "quit", a request that is taken.
    QTest::newRow("nul inside") << QByteArray("quit\0x", 6);
}

void TestViewerCommand::RefusesOtherRequestLines()
{
    QFETCH(QByteArray, Line);
    QCOMPARE(ParseViewerRequest(Line), std::nullopt);
}

QTEST_GUILESS_MAIN(TestViewerCommand)
#include "TestViewerCommand.moc"
