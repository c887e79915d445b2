/*
 * Generates a tree of snippet files on disk and a scripted sequence of search-box contents to run
 * against it. One random generator with a fixed seed makes each choice, so adding, removing or
 * reordering a draw changes every name and file drawn after it. Directories come first, then the
 * files are spread over them and the root, and each directory keeps its taken names so that
 * creation cannot clash. A failed system call ends the program, so a returned library is complete
 * and its counts describe what was written.
 */
#include "bench/SyntheticLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The root is depth 0, so a path has at most six directories below it.
const int MaxDirectoryDepth = 6;
// Title lengths leave out the extension; the bounds of titles and file sizes are both inclusive.
const int MinTitleLength = 5;
const int MaxTitleLength = 40;
const int MinFileBytes = 50;
const int MaxFileBytes = 500;

// Most common first: a word's share of the titles falls with its rank, so some keywords
// match a third of the library and others a few files.
const QStringList TitleWords{
    QStringLiteral("mail"),      QStringLiteral("お知らせ"),  QStringLiteral("Reply"),
    QStringLiteral("会議"),      QStringLiteral("template"),  QStringLiteral("見積書"),
    QStringLiteral("report"),    QStringLiteral("お礼"),      QStringLiteral("SQL"),
    QStringLiteral("挨拶"),      QStringLiteral("request"),   QStringLiteral("日程調整"),
    QStringLiteral("Thank you"), QStringLiteral("請求書"),    QStringLiteral("select"),
    QStringLiteral("返信"),      QStringLiteral("customer"),  QStringLiteral("お詫び"),
    QStringLiteral("meeting"),   QStringLiteral("案内"),      QStringLiteral("invoice"),
    QStringLiteral("確認"),      QStringLiteral("memo"),      QStringLiteral("社内"),
    QStringLiteral("draft"),     QStringLiteral("営業"),      QStringLiteral("order"),
    QStringLiteral("資料"),      QStringLiteral("regards"),   QStringLiteral("打ち合わせ"),
    QStringLiteral("script"),    QStringLiteral("年末"),      QStringLiteral("deploy"),
    QStringLiteral("休暇"),      QStringLiteral("repeat"),    QStringLiteral("送付状"),
    QStringLiteral("Update"),    QStringLiteral("議事録"),    QStringLiteral("follow-up"),
    QStringLiteral("障害報告"),  QStringLiteral("quarterly"), QStringLiteral("稟議"),
    QStringLiteral("kickoff"),   QStringLiteral("歓迎会"),    QStringLiteral("xylophone"),
    QStringLiteral("忘年会"),    QStringLiteral("refund"),    QStringLiteral("採用"),
};
// The blank is listed twice and so is drawn two times in five; the empty entry joins two words
// directly.
const QStringList Separators{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("_"),
                             QStringLiteral("-"), QString()};
// The last two come close to .snippet without being it, so a loose match would take files that
// must not count as snippets.
const QStringList OtherExtensions{QStringLiteral(".txt"),  QStringLiteral(".bak"),
                                  QStringLiteral(".md"),   QStringLiteral(".rtf"),
                                  QStringLiteral(".snip"), QStringLiteral(".snippet~")};
const QByteArray ContentWords[]{"いつもお世話になっております。",
                                "${name} 様",
                                "Dear ${name},",
                                "SELECT * FROM orders;",
                                "\r\n",
                                "よろしくお願いいたします。",
                                "Best regards",
                                "本日は",
                                "the meeting"};

// The standard engine and plain modulo, not std::uniform_int_distribution, whose results
// differ between library versions.
class TRandom
{
public:
    // Gives 0 to Count - 1. Count must be positive, since zero would divide by zero.
    int Below(int Count) { return int(FEngine() % quint64(Count)); }
    int Between(int Low, int High) { return Low + Below(High - Low + 1); }
    bool Chance(int Percent) { return Below(100) < Percent; }

    // Rank I is drawn in proportion to 1 / (I + 1).
    const QString& TitleWord()
    {
        // Running sums of the weights, scaled to whole numbers: 1000000, 1500000, 1833333 and so
        // on. A draw of 999999 gives the first word and 1000000 the second, because upper_bound
        // finds the first sum greater than the draw. The 48 weights add up to about 4.46 million,
        // which fits an int and gives the first word some 22 percent.
        static const std::vector<int> Cumulative = [] {
            std::vector<int> Sums;
            int Sum = 0;
            for (int I = 0; I < TitleWords.size(); ++I)
                Sums.push_back(Sum += 1'000'000 / (I + 1));
            return Sums;
        }();
        const int Draw = Below(Cumulative.back());
        return TitleWords[std::upper_bound(Cumulative.begin(), Cumulative.end(), Draw) -
                          Cumulative.begin()];
    }

private:
    std::mt19937_64 FEngine{20240603};
};

struct TDirectory
{
    QByteArray Path;
    int Depth = 0;
    QSet<QString> Names; // of its entries, so that no two collide
};

// A name not yet taken in Directory, at most MaxLength characters.
QString UniqueName(TDirectory& Directory, QString Name, const QString& Extension, int MaxLength)
{
    // Short names get a tail even when free: "SQL" becomes "SQL_2". If that is taken too, the next
    // tail goes after it, "SQL_2_3", until the length limit makes tails replace the end of the
    // name. A name that is free and long enough passes unchanged, so callers must keep to
    // MaxLength themselves.
    for (int Suffix = 2; Name.size() < MinTitleLength || Directory.Names.contains(Name + Extension);
         ++Suffix) {
        const QString Tail = QStringLiteral("_%1").arg(Suffix);
        Name = Name.left(MaxLength - Tail.size()) + Tail;
    }
    Directory.Names.insert(Name + Extension);
    return Name;
}

QString RandomTitle(TRandom& Random)
{
    const int Length = Random.Between(MinTitleLength, MaxTitleLength);
    QString Title = Random.TitleWord();
    while (Title.size() < Length)
        Title += Separators[Random.Below(Separators.size())] + Random.TitleWord();
    Title.truncate(Length);
    // The cut can fall right after a separator. Chopping it may leave fewer than MinTitleLength
    // characters, which UniqueName makes up.
    while (!Title.isEmpty() && QStringLiteral(" _-").contains(Title.back()))
        Title.chop(1);
    return Title;
}

// Exactly Size bytes of UTF-8 text; a character cut at the end gives way to blanks.
QByteArray RandomContent(TRandom& Random, int Size)
{
    QByteArray Content;
    while (Content.size() < Size)
        Content += ContentWords[Random.Below(std::size(ContentWords))];
    Content.truncate(Size);
    // Steps back over continuation bytes up to and including the lead byte. A cut that leaves E3
    // 81 drops both and two blanks replace them; a complete multi-byte character at the end is
    // dropped as well. Size must be at least 1, since back() needs a byte.
    while ((Content.back() & 0x80) != 0) {
        const bool Lead = (Content.back() & 0xC0) == 0xC0;
        Content.chop(1);
        if (Lead)
            break;
    }
    return Content.leftJustified(Size, ' ');
}

// The parent must already exist, and a directory that is already there counts as a failure.
void MakeDirectory(const QByteArray& Path)
{
    if (mkdir(Path.constData(), 0755) != 0)
        qFatal("mkdir %s: %s", Path.constData(), strerror(errno));
}

void WriteFile(const QByteArray& Path, const QByteArray& Content)
{
    // O_EXCL refuses an existing file, so leftovers under the root stop the run instead of being
    // overwritten and miscounted.
    const int Handle = open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Handle < 0 || write(Handle, Content.constData(), Content.size()) != Content.size() ||
        close(Handle) != 0)
        qFatal("write %s: %s", Path.constData(), strerror(errno));
}

} // namespace

// Root must exist and is not counted as a directory. For 900 snippets there are 100 other files, a
// tenth of all files, and 90 directories.
TSyntheticLibrary GenerateSyntheticLibrary(const QString& Root, int SnippetCount)
{
    TRandom Random;
    TSyntheticLibrary Library;
    Library.SnippetCount = SnippetCount;
    Library.OtherFileCount = SnippetCount / 9;
    Library.DirectoryCount = std::max(1, SnippetCount / 10);

    // Each directory goes below a random earlier one that is not yet at the deepest level,
    // which gives a few top folders and bushy levels below them, as libraries grow.
    std::vector<TDirectory> Directories{{QFile::encodeName(Root), 0, {}}};
    // Indices into Directories rather than pointers, because the vector moves its elements as it
    // grows.
    std::vector<int> Parents{0};
    for (int I = 0; I < Library.DirectoryCount; ++I) {
        const int ParentIndex = Parents[Random.Below(int(Parents.size()))];
        QString Name = Random.TitleWord();
        if (Random.Chance(30))
            Name += QStringLiteral(" %1").arg(Random.Between(1, 12));
        // This reference is valid only until the push_back at the end of the loop.
        TDirectory& Parent = Directories[ParentIndex];
        Name = UniqueName(Parent, Name, QString(), MaxTitleLength);
        TDirectory Child{Parent.Path + '/' + Name.toUtf8(), Parent.Depth + 1, {}};
        MakeDirectory(Child.Path);
        Library.MaxDepth = std::max(Library.MaxDepth, Child.Depth);
        // Child is not appended yet, so the current size is the index it will get.
        if (Child.Depth < MaxDirectoryDepth)
            Parents.push_back(int(Directories.size()));
        Directories.push_back(std::move(Child));
    }

    for (int I = 0; I < SnippetCount + Library.OtherFileCount; ++I) {
        const bool Snippet = I < SnippetCount;
        // A few upper-case extensions, which the mask and find's -iname both take.
        const QString Extension = !Snippet ? OtherExtensions[Random.Below(OtherExtensions.size())]
                                  : Random.Chance(1) ? QStringLiteral(".SNIPPET")
                                                     : QStringLiteral(".snippet");
        // Drawn from all directories, the root and the deepest level included.
        TDirectory& Directory = Directories[Random.Below(int(Directories.size()))];
        const QString Title = UniqueName(Directory, RandomTitle(Random), Extension, MaxTitleLength);
        const QByteArray Content =
            RandomContent(Random, Random.Between(MinFileBytes, MaxFileBytes));
        WriteFile(Directory.Path + '/' + (Title + Extension).toUtf8(), Content);
        Library.ByteCount += Content.size();
    }
    return Library;
}

QList<TKeystroke> TypedKeystrokes()
{
    // Each entry holds the full contents of both boxes, not the key; the first is the empty state
    // before typing.
    QList<TKeystroke> Keystrokes{{QString(), QString()}};
    // Types the pieces into one box after what it holds, one keystroke or input-method
    // commit each, then deletes them again in the same steps.
    const auto TypeAndDelete = [&](bool SecondBox, const QStringList& Pieces) {
        // A copy, since appending to Keystrokes can move its elements.
        const TKeystroke Start = Keystrokes.last();
        const QString Before = SecondBox ? Start.Word2 : Start.Word1;
        QStringList Texts;
        for (const QString& Piece : Pieces)
            Texts.append((Texts.isEmpty() ? Before : Texts.last()) + Piece);
        // Starts at the last but one text, as the full text is already there. "Mail" gives M, Ma,
        // Mai, Mail, Mai, Ma, M and then what the box held before: eight entries for four pieces.
        for (int I = Texts.size() - 2; I >= 0; --I)
            Texts.append(Texts[I]);
        Texts.append(Before);
        for (const QString& Text : Texts) {
            TKeystroke Keystroke = Start;
            (SecondBox ? Keystroke.Word2 : Keystroke.Word1) = Text;
            Keystrokes.append(Keystroke);
        }
    };
    const auto Letters = [](const QString& Text) {
        QStringList Pieces;
        for (const QChar Letter : Text)
            Pieces.append(Letter);
        return Pieces;
    };

    TypeAndDelete(false, Letters(QStringLiteral("reply meeting")));
    // Japanese arrives a word or two at a time from the input method; a second word in the
    // other box narrows what the first left.
    Keystrokes.append({QStringLiteral("見積"), QString()});
    Keystrokes.append({QStringLiteral("見積書"), QString()});
    // The first box keeps its word throughout, and the second ends empty again.
    TypeAndDelete(true, QStringList{QStringLiteral("会議")} + Letters(QStringLiteral(" memo")));
    Keystrokes.append({QStringLiteral("見積"), QString()});
    Keystrokes.append({QString(), QString()});
    TypeAndDelete(false, Letters(QStringLiteral("\"thank you\"")));
    Keystrokes.append({QStringLiteral("お礼"), QString()});
    TypeAndDelete(true, Letters(QStringLiteral("Mail")));
    // Typing continues from what the box holds, so the first box must be cleared before the next
    // word.
    Keystrokes.append({QString(), QString()});
    // Both words stand near the rare end of TitleWords, while the SQL that follows is ninth.
    TypeAndDelete(false, Letters(QStringLiteral("xylophone 稟議")));
    TypeAndDelete(false, Letters(QStringLiteral("SQL")));
    return Keystrokes;
}
