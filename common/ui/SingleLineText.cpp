#include "common/ui/SingleLineText.h"

#include <QLineEdit>
#include <QValidator>

namespace {

bool IsControl(QChar Char)
{
    return Char.category() == QChar::Other_Control;
}

// A validator may change the text it is given: the box takes the change, on every paste, drop
// and input-method commit alike.
class TNoControlCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& Input, int& Position) const override
    {
        qsizetype Kept = 0;
        int NewPosition = Position;
        for (qsizetype Index = 0; Index < Input.size(); ++Index) {
            if (IsControl(Input[Index])) {
                if (Index < Position)
                    --NewPosition;
                continue;
            }
            Input[Kept++] = Input[Index];
        }
        Input.truncate(Kept);
        Position = NewPosition;
        return Acceptable;
    }
};

} // namespace

void StripControlCharacters(QLineEdit& Box)
{
    Box.setValidator(new TNoControlCharacters(&Box));
}
