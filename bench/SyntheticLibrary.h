#pragma once

// A snippet library that looks like a user's, made up from a fixed seed so that two runs of
// the benchmark measure the same tree: titles and folder names mix ASCII and Japanese words,
// some words common and some rare, so that typed keywords narrow it from everything to a few.

#include <QList>
#include <QString>

struct TSyntheticLibrary
{
    int SnippetCount = 0;
    int OtherFileCount = 0; // files with other extensions, a tenth of all files
    int DirectoryCount = 0; // below the root, the root not counted
    int MaxDepth = 0;       // the root's children are at depth 1
    qint64 ByteCount = 0;   // of the contents of all files
};

// Writes the library into Root, an existing empty directory. SnippetCount snippet files go
// over about SnippetCount / 10 directories at most 6 levels deep.
TSyntheticLibrary GenerateSyntheticLibrary(const QString& Root, int SnippetCount);

// The texts of the two keyword boxes after each keystroke of someone looking for a snippet
// in such a library: a word growing and shrinking, two words, a quoted phrase, Japanese
// committed by an input method.
struct TKeystroke
{
    QString Word1;
    QString Word2;
};
QList<TKeystroke> TypedKeystrokes();
