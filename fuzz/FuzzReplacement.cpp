// The replacement syntax over any pattern, replacement and subject: the result never grows
// past the limit given (with a small one, so that an input that reaches it stays cheap; the
// run's -malloc_limit_mb catches an allocation far beyond it on the way), the result becomes
// the subject, and "$0" gives the subject back unchanged. Fields: options, pattern,
// replacement, subject.

#include "common/core/ClassRegex.h"
#include "common/core/Errors.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr qsizetype MaxLength = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFuzzInput Input(Data, Size);
    const bool Caseless = Input.Byte() & 1;
    const QString Pattern = Input.Text();
    const QString Replacement = Input.Text();
    const QString Subject = Input.Text();

    TRegex Regex;
    Regex.SetPattern(Pattern);
    Regex.SetCaseless(Caseless);
    Regex.SetSubject(Subject);
    try {
        const QString Result = Regex.Replace(Replacement, MaxLength);
        FUZZ_CHECK(Result.size() <= MaxLength);
        FUZZ_CHECK(Regex.Subject() == Result);
    } catch (const EProgramError&) {
        // A pattern that does not compile, PCRE2's match limit, or a result beyond the limit.
    }

    TRegex Same;
    Same.SetPattern(Pattern);
    Same.SetCaseless(Caseless);
    Same.SetSubject(Subject);
    try {
        FUZZ_CHECK(Same.Replace(QStringLiteral("$0"), MaxLength) == Subject);
    } catch (const EProgramError&) {
    }
    return 0;
}
