/*
 * Callers add measurements one at a time to a report, which keeps them in order and writes them
 * all out at the end, judging each against its optional upper bound on the way. A missed bound
 * shows in the output and nowhere else; it stops nothing. The statistics work on samples in
 * milliseconds that the caller collects, and need at least one sample. Everything outside the
 * classes is inline, so that several sources can include this header.
 */
#pragma once

// The report that the benchmark programs print: a table for people, then one JSON line for
// machines; and the timing helpers they share.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

struct TMeasurement
{
    QString Key;          // for machines
    QString Label;        // for people
    int SnippetCount = 0; // the library's size, 0 when the measurement has none
    double Value = 0;
    QString Unit;
    std::optional<double> Target; // an upper bound
    // The bound itself still passes, so a target of 0 accepts a count of 0 and fails at 1. Without
    // a target there is nothing to miss.
    bool Pass() const { return !Target || Value <= *Target; }
};

// Counts whole, times to a few significant digits.
inline int Decimals(const TMeasurement& Measurement)
{
    // The size is judged before rounding and without the sign: 9.5 gives 9.500, 42.127 gives 42.13
    // and 250.04 gives 250.0. A ratio has no unit either, but its fraction keeps it out of the
    // whole-number case.
    const double Value = std::abs(Measurement.Value);
    if (Measurement.Unit.isEmpty() && Value == std::floor(Value))
        return 0;
    return Value < 10 ? 3 : Value < 100 ? 2 : 1;
}

inline QString TargetText(const TMeasurement& Measurement)
{
    if (!Measurement.Target)
        return QString();
    const QString Unit = Measurement.Unit.isEmpty() ? QString() : ' ' + Measurement.Unit;
    // The unit brings its own leading space, so a bare count reads "<= 0 ok" without a double gap.
    return QStringLiteral("<= %1%2 %3")
        .arg(*Measurement.Target)
        .arg(Unit, Measurement.Pass() ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

class TReport
{
public:
    // Name: the program measured, for the JSON line.
    explicit TReport(QString Name) : FName(std::move(Name)) {}

    void Add(const QString& Key, const QString& Label, int SnippetCount, double Value,
             const QString& Unit = QString(), std::optional<double> Target = {})
    {
        FMeasurements.push_back({Key, Label, SnippetCount, Value, Unit, Target});
    }

    void Print() const
    {
        QTextStream Out(stdout);
        bool Pass = true;
        QJsonArray Items;
        Out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QStringLiteral("measurement"), -44)
                   .arg(QStringLiteral("snippets"), 9)
                   .arg(QStringLiteral("value"), 16)
                   .arg(QStringLiteral("target"), 16);
        for (const TMeasurement& Measurement : FMeasurements) {
            const QString Value = QString::number(Measurement.Value, 'f', Decimals(Measurement));
            // A negative width pads on the right, a positive one on the left. Each arg call fills
            // the lowest marker left in the text so far, so a label must not contain a percent
            // sign followed by a digit.
            Out << QStringLiteral("%1 %2 %3 %4\n")
                       .arg(Measurement.Label, -44)
                       .arg(Measurement.SnippetCount ? QString::number(Measurement.SnippetCount)
                                                     : QStringLiteral("-"),
                            9)
                       .arg(Value + ' ' + Measurement.Unit, 16)
                       .arg(TargetText(Measurement), 16);
            // Only the written value is rounded; the verdict uses the full one. A ratio of 0.8004
            // against a target of 0.8 is written as 0.8 and still fails.
            QJsonObject Item{{"key", Measurement.Key},
                             {"value", std::round(Measurement.Value * 1000) / 1000}};
            if (!Measurement.Unit.isEmpty())
                Item["unit"] = Measurement.Unit;
            if (Measurement.SnippetCount)
                Item["snippets"] = Measurement.SnippetCount;
            if (Measurement.Target) {
                Item["target"] = *Measurement.Target;
                Item["pass"] = Measurement.Pass();
            }
            Items.append(Item);
            Pass = Pass && Measurement.Pass();
        }
        Out << QJsonDocument(
                   QJsonObject{{"benchmark", FName}, {"pass", Pass}, {"measurements", Items}})
                   .toJson(QJsonDocument::Compact)
            << "\n";
    }

private:
    QString FName;
    std::vector<TMeasurement> FMeasurements;
};

inline double Milliseconds(const QElapsedTimer& Timer)
{
    return Timer.nsecsElapsed() / 1e6;
}

// Nearest rank, without interpolation: for 7 values and 50 percent, 3.5 rounds up to rank 4, index
// 3. The lower limit of 1 keeps 0 percent from indexing before the start. Values is a copy, so
// sorting leaves the caller's order alone.
inline double Percentile(std::vector<double> Values, int Percent)
{
    std::sort(Values.begin(), Values.end());
    const size_t Rank = size_t(std::ceil(Values.size() * Percent / 100.0));
    return Values[std::max<size_t>(Rank, 1) - 1];
}

// With an even count this is the lower of the two middle values, not their mean: rank 2 of 4.
inline double Median(const std::vector<double>& Values)
{
    return Percentile(Values, 50);
}

inline double MedianMilliseconds(int Repetitions, const std::function<void()>& Work)
{
    std::vector<double> Times;
    for (int I = 0; I < Repetitions; ++I) {
        QElapsedTimer Timer;
        Timer.start();
        Work();
        Times.push_back(Milliseconds(Timer));
    }
    return Median(Times);
}

// The machine is shared: a figure taken under load says so.
inline double LoadAverage()
{
    QFile LoadAverage(QStringLiteral("/proc/loadavg"));
    if (!LoadAverage.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/loadavg");
    return LoadAverage.readAll().split(' ').first().toDouble();
}
