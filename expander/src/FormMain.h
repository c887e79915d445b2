#pragma once

// The expander's single window; the program ends when it closes.

#include <QMainWindow>

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);

private:
    void FormCreate();
};
