#pragma once

// The text of an RTF file with its paragraphs and character formatting, read to its end
// whatever its state (RtfReader.h).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

struct TRtfCharacterFormat
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int FontSize = 0; // half-points; 0 keeps the document's own
    int Color = 0;    // index into the colour table; 0 keeps the document's own
    bool operator==(const TRtfCharacterFormat&) const = default;
};

struct TRtfSpan
{
    QString Text;
    TRtfCharacterFormat Format;
};

struct TRtfParagraph
{
    QList<TRtfSpan> Spans;
    Qt::Alignment Alignment;
};

struct TRtfText
{
    QList<TRtfParagraph> Paragraphs;
    // The colour table; TRtfCharacterFormat::Color indexes it.
    QList<QColor> Colors;
    // In all paragraphs.
    qsizetype SpanCount = 0;
    // Whether text was left out after MaxTextLength characters.
    bool Cut = false;
};

// With MaxTextLength not negative, reading ends after that many characters, a paragraph end
// counting as one. Past 100 format runs in a paragraph its rest keeps the look of its last.
TRtfText ParseRtf(const QByteArray& Bytes, qsizetype MaxTextLength);
